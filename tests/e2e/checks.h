#pragma once

// Checks of a screenshot of the game window's client area against the
// design. Each returns an empty text when the screenshot passes, and else
// says what differed and where: the control and the pixel, in client-area
// coordinates.

#include "design.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

namespace check {

// The area shows text in one colour on another: every pixel is the
// background, the text colour or an antialiased blend of the two, and at
// least minTextPixels are nearer the text colour than the background.
QString textOn(const QImage &shot, const QString &name, const QRect &area, QRgb text, QRgb back, int minTextPixels = 8);

// The caption's ink lies where its font and alignment put it in its box, to
// about a pixel: its top edge, its left edge, middle or right edge, and its
// size are those of the glyphs' outlines as Qt lays the caption out in the
// design's font, in whatever version of the font is installed.
QString captionPlaced(const QImage &shot, const design::Caption &caption);

// Every pixel of the area is the colour: nothing shows there.
QString filled(const QImage &shot, const QString &name, const QRect &area, QRgb colour);

// A bordered label in the desktop's face colour (light grey) with dark text.
QString button(const QImage &shot, const QString &name, const QRect &box);

// The area shows exactly the pixels of expected, which has the area's size.
QString same(const QImage &shot, const QRect &area, const QImage &expected, const QString &what);

// The shot equals before everywhere outside the boxes that may have changed.
QString sameExcept(const QImage &shot, const QImage &before, const QList<QRect> &mayChange, const QString &what);

// The two areas hold the same glyph, whatever its colour: the red channels
// agree. Red is 255 in yellow, orange and the row faces and 0 in black, so
// in every text of this window it alone carries the glyph's coverage.
QString sameGlyph(const QImage &shot, const QRect &area, const QImage &reference, const QRect &referenceArea,
                  const QString &what);

// Whether the two screenshots differ inside the area.
bool differs(const QImage &a, const QImage &b, const QRect &area);

// Whether every pixel of the area is the colour.
bool isFilled(const QImage &shot, const QRect &area, QRgb colour);

// Whether the shot shows more than one colour, as the window does once it is
// painted (mapped is not yet painted).
bool isPainted(const QImage &shot);

// The score box as it looks when it shows the caption that a clock box of
// the reference shows: the same glyphs in the same font and colour, shifted
// by the difference of the boxes' centres, on black.
QImage scoreShowing(const QImage &reference, const QRect &clockBox);

} // namespace check
