// bellwatch: counts the bells rung on an X display, from outside the program
// that rings them.
//
// Usage: bellwatch [DISPLAY]   (the display defaults to $DISPLAY)
//
// It selects XKB bell-notify events on the core keyboard, which the server
// sends for every XBell() of any client (QApplication::beep() on X11 is one).
// Output on stdout, one line each, flushed at once:
//   ready          once, when the events are selected: later bells are seen
//   bell <ns>      one per bell, <ns> the CLOCK_MONOTONIC time in nanoseconds
//                  at which this client received the event
// It runs until the display goes away or it is killed. Exit status 1 (with a
// message on stderr) when the display or XKB is not there.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The display closing is the normal end: leave quietly.
int displayGone(Display *)
{
    std::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    const char *name = argc > 1 ? argv[1] : nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display *display = XkbOpenDisplay(name, &eventBase, &errorBase, &major, &minor, &reason);
    if (!display) {
        std::fprintf(stderr, "bellwatch: cannot open display %s with XKB (reason %d)\n",
                     XDisplayName(name), reason);
        return 1;
    }
    XSetIOErrorHandler(displayGone);

    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        std::fprintf(stderr, "bellwatch: cannot select XKB bell events\n");
        return 1;
    }
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase)
            continue;
        const auto *xkb = reinterpret_cast<const XkbAnyEvent *>(&event);
        if (xkb->xkb_type == XkbBellNotify) {
            std::printf("bell %lld\n", monotonicNanoseconds());
            std::fflush(stdout);
        }
    }
}
