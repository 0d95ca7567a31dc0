#pragma once

#include <QFont>

class QWidget;

namespace forms {

// The desktop's default user-interface face for controls that set no font:
// small, upright, normal weight, one character fitting a 17 x 17 px key.
QFont defaultFont();

// A display face that a window's design asks for, and an often installed
// face of the same weight that stands in for it where it is missing.
struct DisplayFace {
    QLatin1StringView family;
    QLatin1StringView standIn;
    QFont::Weight weight;
};

// The display face at a size in points (at 96 dpi; the size is kept in
// logical pixels so that it scales with the controls), with its stand-in
// behind it.
QFont designFont(const DisplayFace &face, qreal points, bool italic = false);

// The font for captions that shaping draws no differently: a character
// alone, or a word that the face draws the same without it. Qt then lays
// them out from the face's character map, widths and kerning table, and
// does not set up HarfBuzz for the face and size at their first text.
QFont withoutShaping(QFont font);

// Where the display face is missing and its stand-in installed, has the
// controls of the window that are set in the face ask for the stand-in
// alone. Qt would otherwise have fontconfig look up the missing face's
// fallback families at the first text of each style before it tried the
// stand-in, in the first frame. Needs Qt's font database, and fills it
// where nothing has yet: so it comes once the window is shown, while the
// display maps it, before it is first painted.
void useInstalledDesignFace(QWidget *window, const DisplayFace &face);

} // namespace forms
