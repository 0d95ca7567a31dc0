#include "pixelarticon.h"

#include <QImage>
#include <QPixmap>

namespace forms {

namespace {

QImage enlarge(const QImage &art, int factor)
{
    if (factor == 1)
        return art;
    QImage large(art.size() * factor, art.format());
    for (int y = 0; y < large.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(art.constScanLine(y / factor));
        auto *to = reinterpret_cast<QRgb *>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            to[x] = from[x / factor];
    }
    return large;
}

} // namespace

QIcon pixelArtIcon(const QList<QString> &artFiles, const QList<int> &sizes)
{
    QList<QImage> art;
    for (const QString &file : artFiles) {
        // Premultiplied, as pixmaps keep it: no conversion on the way in.
        const QImage image(file);
        if (!image.isNull() && image.width() == image.height())
            art.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    QIcon icon;
    for (const int size : sizes) {
        const QImage *finest = nullptr;
        for (const QImage &image : std::as_const(art)) {
            if (size % image.width() == 0 && (!finest || image.width() > finest->width()))
                finest = &image;
        }
        if (finest)
            icon.addPixmap(QPixmap::fromImage(enlarge(*finest, size / finest->width())));
    }
    return icon;
}

} // namespace forms
