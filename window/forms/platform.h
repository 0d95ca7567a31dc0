#pragma once

namespace forms {

// Qt 6.4 on Wayland can neither centre a window nor beep, and the game needs
// both. Unless the user has chosen a platform (QT_QPA_PLATFORM set and not
// empty), this makes Qt try xcb first, through XWayland on a Wayland
// session, and fall back to Wayland. Call it before the QApplication exists.
void preferX11Platform();

} // namespace forms
