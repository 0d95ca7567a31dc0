#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace forms {

// An icon in each of the sizes (square, in pixels), drawn from pixel art:
// each size from the finest art whose size divides it, every pixel of the
// art a whole factor x factor square, so that it stays crisp. An art
// image's own size is that art exactly as drawn.
//
// The icon keeps only the art and draws a size when it is asked for, so
// that it holds no large images while the window lives (an X11 window asks
// for every size once, when it is created). It looks the same in every
// mode and state: it serves as a window icon.
QIcon pixelArtIcon(const QList<QString> &artFiles, const QList<int> &sizes);

} // namespace forms
