#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace forms {

// One size of a pixel-art icon, square, in pixels, and the file of the square
// art it is drawn from, whose side divides the size.
struct PixelArtSize {
    int size;
    QString artFile;
};

// An icon in each of the sizes, each drawn from its art: every pixel of the
// art a whole factor x factor square, so that it stays crisp. A size whose
// art cannot be read, or does not divide it, is left out.
//
// The icon keeps only the art and draws a size when it is asked for, so
// that it holds no large images while the window lives (an X11 window asks
// for every size once, when it is created); it reads the art the first time
// it is asked for anything, so that making it costs the start nothing. It looks the same in every
// mode and state: it serves as a window icon.
QIcon pixelArtIcon(const QList<PixelArtSize> &sizes);

} // namespace forms
