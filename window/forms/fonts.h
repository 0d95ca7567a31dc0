#pragma once

#include <QFont>

#include <thread>

class QWidget;

namespace forms {

// The desktop's default user-interface face for controls that set no font:
// small, upright, normal weight, one character fitting a 17 x 17 px key.
QFont defaultFont();

// The heavy display face the window's design asks for, "Arial Black", at a
// size in points (at 96 dpi; the size is kept in logical pixels so that it
// scales with the controls). Where Arial Black is not installed, the Black
// weight of Roboto stands in for it.
QFont designFont(qreal points, bool italic = false);

// Fills Qt's font database on a thread of its own and returns that thread,
// which joins when destroyed. Reading fontconfig's configuration and the
// list of installed fonts is the longest step before the first frame; so it
// goes on while the window is built and mapped, and the first text waits for
// it if it is not done by then. Needs the application object.
[[nodiscard]] std::jthread loadFontDatabase();

// Where Arial Black is missing, has the controls of the window that are set
// in the design face ask for Roboto alone. Qt would otherwise have
// fontconfig look up Arial Black's fallback families at the first text of
// each style before it tried Roboto, in the first frame. Needs the font
// database, and waits for it; so it comes once the window is shown, while
// the display maps it, before it is first painted.
void useInstalledDesignFace(QWidget *window);

} // namespace forms
