#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace forms {

// An icon in each of the sizes (square, in pixels), drawn from pixel art:
// each size from the finest art whose size divides it, every pixel of the
// art a whole factor x factor square, so that it stays crisp. An art
// image's own size is that art exactly as drawn.
QIcon pixelArtIcon(const QList<QString> &artFiles, const QList<int> &sizes);

} // namespace forms
