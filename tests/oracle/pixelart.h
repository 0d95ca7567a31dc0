#pragma once

// The icon as the player sees it: pixel art enlarged by a whole factor.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace design {

// The sides of the icon's pixel art: data/icons/key-frenzy-<side>.xpm.
inline constexpr int iconArt[] = {16, 32};

// One size of the icon, square, and the side of the art that it enlarges.
struct IconSize {
    int size;
    int art;
};

// Every size that the window's icon comes in and that the install puts in
// the desktop's icon theme, in order, each from the largest art that
// divides it.
inline constexpr IconSize icons[] = {{16, 16}, {32, 32}, {48, 16}, {64, 32}, {128, 32}, {256, 32}};

inline QList<QSize> iconSizes()
{
    QList<QSize> sizes;
    for (const IconSize &icon : icons)
        sizes.append({icon.size, icon.size});
    return sizes;
}

// Where the image differs from the art enlarged factor times, every pixel of
// the art a factor x factor square, or an empty text where it does not.
inline QString differenceFromArt(const QImage &image, const QImage &art, int factor)
{
    if (image.size() != art.size() * factor) {
        return QStringLiteral("%1x%2, expected %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(art.width() * factor)
            .arg(art.height() * factor);
    }
    const QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb wanted = drawn.pixel(x / factor, y / factor);
            if (shown.pixel(x, y) != wanted) {
                return QStringLiteral("pixel %1,%2 is %3, the art's %4,%5 is %6")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(x / factor)
                    .arg(y / factor)
                    .arg(wanted, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

} // namespace design
