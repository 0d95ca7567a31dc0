#pragma once

#include <QFont>

namespace forms {

// The desktop's default user-interface face for controls that set no font:
// small, upright, normal weight, one character fitting a 17 x 17 px key.
QFont defaultFont();

// The heavy display face the window's design asks for, "Arial Black", at a
// size in points (at 96 dpi; the size is kept in logical pixels so that it
// scales with the controls). Where Arial Black is not installed, the Black
// weight of Roboto stands in for it.
QFont designFont(qreal points, bool italic = false);

} // namespace forms
