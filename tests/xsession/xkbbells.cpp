#include "xkbbells.h"

#include <X11/XKBlib.h>

namespace xkbbells {

Display *open(const char *name, int *eventBase, std::string *error)
{
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display *display = XkbOpenDisplay(name, eventBase, &errorBase, &major, &minor, &reason);
    if (!display) {
        *error = std::string("cannot open display ") + XDisplayName(name) + " with XKB (reason "
            + std::to_string(reason) + ")";
        return nullptr;
    }
    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        *error = std::string("cannot select the XKB bell events of ") + XDisplayName(name);
        XCloseDisplay(display);
        return nullptr;
    }
    // Selected once the server has the request.
    XSync(display, False);
    return display;
}

bool isBell(const XEvent &event, int eventBase, unsigned long *serverTime)
{
    if (event.type != eventBase)
        return false;
    const auto *xkb = reinterpret_cast<const XkbEvent *>(&event);
    if (xkb->any.xkb_type != XkbBellNotify)
        return false;
    if (serverTime)
        *serverTime = xkb->bell.time;
    return true;
}

} // namespace xkbbells
