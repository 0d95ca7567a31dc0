#pragma once

#include <QString>

namespace platform {

// Unless the user has chosen a platform (QT_QPA_PLATFORM set and not empty),
// the session's own: on a Wayland session (WAYLAND_DISPLAY set) with Qt's
// Wayland platform installed, Wayland, then xcb; otherwise xcb, then
// Wayland. Through XWayland a window would open on the monitor of a stale
// pointer position and be scaled up, blurred, at fractional scales; natively
// the compositor places it on the pointer's monitor and Qt draws it at the
// monitor's scale. Call it before the QApplication exists.
void choosePlatform();

// Where the session has no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS unset
// or empty, and no bus of the user's at $XDG_RUNTIME_DIR/bus), libdbus would
// start one for Qt's accessibility on an X display, through dbus-launch: a
// bus that outlives the program and is recorded in ~/.dbus. This gives libdbus
// an address of no transport instead, so that it starts nothing and writes
// nothing; a bus that the session has is used as before. Call it before the
// QApplication exists.
void startNoSessionBus();
// Without a session bus Qt finds the accessibility bus only where it is
// named: where startNoSessionBus() gave libdbus no bus and
// AT_SPI_BUS_ADDRESS is not set, this names the one that the X root window
// publishes (AT_SPI_BUS), read on Qt's own X connection. Call it once the
// QApplication exists, before the first window.
void useAccessibilityBusOfRootWindow();

// Where there is no window to open (no display, no X server answering or
// one refusing the connection, a platform plugin that is not installed), Qt
// prints its plugin diagnostics and aborts. Called before the QApplication
// is created, this makes such a failure print one line on stderr instead,
// "program: cannot open a window: what is wrong; what to do", and exit with
// status 1; the advice calls the program what calledAs says ("start
// calledAs in a desktop session"). Until platformStarted(), Qt's messages
// are held back; then they are passed on as Qt would have printed them, so a
// start that works prints what it did. Where Qt fell back to a later platform
// of choosePlatform()'s list, what it said about the earlier ones that it
// gave up (X11 where no X server answers) is not passed on: it reads as a
// broken installation, and the platform that runs is the one intended. The
// platform that the user chose passes on every message.
//
// platformStarted(), called once the QApplication exists, ends the holding.
// A platform that started with no screen has nowhere to open the window:
// there it prints the same one line and exits with status 1.
void reportMissingPlatform(const char *program, const QString &calledAs);
void platformStarted();

} // namespace platform
