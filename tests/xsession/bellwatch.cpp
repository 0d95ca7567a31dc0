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

#include "monotonicclock.h"
#include "xkbbells.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The display closing is the normal end: leave quietly.
int displayGone(Display *)
{
    std::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    int eventBase = 0;
    std::string error;
    Display *display = xkbbells::open(argc > 1 ? argv[1] : nullptr, &eventBase, &error);
    if (!display) {
        std::fprintf(stderr, "bellwatch: %s\n", error.c_str());
        return 1;
    }
    XSetIOErrorHandler(displayGone);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (xkbbells::isBell(event, eventBase)) {
            std::printf("bell %lld\n", static_cast<long long>(monotonicNanoseconds()));
            std::fflush(stdout);
        }
    }
}
