#include "pixelarticon.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace forms {

namespace {

// Every pixel of the art a factor x factor square: each row of the art
// drawn once, then copied to the rows below it.
QImage enlarge(const QImage &art, int factor)
{
    if (factor == 1)
        return art;
    QImage large(art.size() * factor, art.format());
    const qsizetype rowBytes = qsizetype(large.width()) * qsizetype(sizeof(QRgb));
    for (int y = 0; y < art.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(large.scanLine(y * factor));
        for (int x = 0; x < art.width(); ++x)
            std::fill_n(to + x * factor, factor, from[x]);
        for (int copy = 1; copy < factor; ++copy)
            std::memcpy(large.scanLine(y * factor + copy), to, size_t(rowBytes));
    }
    return large;
}

// The square art of the file, or a null image.
QImage readArt(const QString &file)
{
    // Read in the format its name says: QImage(file) would load every
    // image format plugin to ask each whether it reads the file.
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull() || image.width() != image.height())
        return {};
    // Not premultiplied, as the window systems take an icon (X11's
    // _NET_WM_ICON, Windows' icons): the pixmaps keep it so, and Qt sends
    // them with no conversion. The art's pixels are opaque or clear, which
    // look the same either way.
    return image.convertToFormat(QImage::Format_ARGB32);
}

class PixelArtIconEngine : public QIconEngine
{
public:
    explicit PixelArtIconEngine(QList<PixelArtSize> sizes)
        : m_sizes(std::move(sizes))
    {
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Entry &entry : entries())
            sizes.append(QSize(entry.size, entry.size));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const Entry *entry = fitting(size);
        if (!entry)
            return {};
        const int side = std::min({entry->size, size.width(), size.height()});
        return QSize(side, side);
    }

    // The largest size that fits; below the smallest, the smallest scaled down.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const Entry *entry = fitting(size);
        if (!entry)
            return {};
        const QImage image = enlarge(entry->art, entry->size / entry->art.width());
        if (entry->size <= size.width() && entry->size <= size.height())
            return QPixmap::fromImage(image, Qt::NoFormatConversion);
        return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                  Qt::NoFormatConversion);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        const QPoint corner = rect.center() - QPoint(drawn.width() / 2, drawn.height() / 2);
        painter->drawPixmap(corner, drawn);
    }

    QIconEngine *clone() const override { return new PixelArtIconEngine(*this); }

    QString key() const override { return QStringLiteral("forms::PixelArtIconEngine"); }

private:
    // Each size with the art it is drawn from, smallest first.
    struct Entry {
        int size;
        QImage art;
    };

    // The art is read the first time the icon is asked for anything: a
    // window's icon is made with the window, and asked for once the window
    // is shown.
    const QList<Entry> &entries()
    {
        if (m_read)
            return m_entries;
        m_read = true;
        QHash<QString, QImage> art; // each file read once
        for (const PixelArtSize &icon : std::as_const(m_sizes)) {
            auto image = art.find(icon.artFile);
            if (image == art.end())
                image = art.insert(icon.artFile, readArt(icon.artFile));
            if (!image->isNull() && icon.size % image->width() == 0)
                m_entries.append({icon.size, *image});
        }
        std::sort(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
        return m_entries;
    }

    const Entry *fitting(const QSize &size)
    {
        const QList<Entry> &all = entries();
        const Entry *best = all.isEmpty() ? nullptr : &all.constFirst();
        for (const Entry &entry : all) {
            if (entry.size <= size.width() && entry.size <= size.height())
                best = &entry;
        }
        return best;
    }

    QList<PixelArtSize> m_sizes;
    bool m_read = false;
    QList<Entry> m_entries;
};

} // namespace

QIcon pixelArtIcon(const QList<PixelArtSize> &sizes)
{
    // QIcon owns its engine.
    return QIcon(new PixelArtIconEngine(sizes));
}

} // namespace forms
