#pragma once

// Hearing the bells rung on an X display from a connection of one's own: the
// server sends an XKB bell notify event for every bell that any client rings
// (XBell(); QApplication::beep() on X11 is one). Plain Xlib, so that
// bellwatch needs no Qt.

#include <X11/Xlib.h>

#include <string>

namespace xkbbells {

// Opens the display (nullptr: $DISPLAY) with XKB and selects its bell events;
// later bells are heard. *eventBase is XKB's event number, for isBell(). On a
// failure the display is closed, and the result is nullptr with *error saying
// why.
Display *open(const char *name, int *eventBase, std::string *error);

// Whether the event is a bell; if so, *serverTime is the server's time of
// it, in milliseconds, wrapping at 2^32.
bool isBell(const XEvent &event, int eventBase, unsigned long *serverTime = nullptr);

} // namespace xkbbells
