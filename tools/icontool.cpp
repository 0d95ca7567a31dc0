// Draws the program's icons from its pixel art at build time.
//
//   keyfrenzy-icontool png SOURCE FACTOR OUTPUT.png
//       SOURCE enlarged FACTOR times: every pixel becomes a FACTOR x FACTOR
//       square, so the art stays crisp at every size.
//   keyfrenzy-icontool ico OUTPUT.ico SOURCE...
//       one Windows icon holding every SOURCE as it stands.

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "keyfrenzy-icontool: %s\n", qPrintable(message));
    return 1;
}

QImage loadArt(const QString &path)
{
    const QImage art(path);
    return art.isNull() ? art : art.convertToFormat(QImage::Format_ARGB32);
}

QImage enlarge(const QImage &art, int factor)
{
    QImage large(art.size() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, art.pixel(x / factor, y / factor));
    return large;
}

// One icon image as Windows stores it: a 32-bit bottom-up bitmap (its
// header counts the height twice, for the colours and the mask) followed by
// the 1-bit transparency mask that older Windows versions draw with.
QByteArray iconImage(const QImage &art)
{
    const int width = art.width();
    const int height = art.height();
    const int maskStride = (width + 31) / 32 * 4;

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(width) << qint32(2 * height) << quint16(1) << quint16(32) << quint32(0)
        << quint32(height * (width * 4 + maskStride)) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = art.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel)) << quint8(qAlpha(pixel));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(art.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), int(row.size()));
    }
    return data;
}

QByteArray iconFile(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const QImage &image : images)
        entries.append(iconImage(image));

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0.
        out << quint8(images[i].width() % 256) << quint8(images[i].height() % 256) << quint8(0) << quint8(0)
            << quint16(1) << quint16(32) << quint32(entries[i].size()) << offset;
        offset += quint32(entries[i].size());
    }
    for (const QByteArray &entry : entries)
        out.writeRawData(entry.constData(), int(entry.size()));
    return data;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

int makePng(const QString &source, const QString &factorText, const QString &output)
{
    bool ok = false;
    const int factor = factorText.toInt(&ok);
    if (!ok || factor < 1)
        return fail(QStringLiteral("not a whole factor: %1").arg(factorText));
    const QImage art = loadArt(source);
    if (art.isNull())
        return fail(QStringLiteral("cannot read %1").arg(source));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !enlarge(art, factor).save(&buffer, "PNG") || !writeFile(output, png))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

int makeIco(const QString &output, const QStringList &sources)
{
    QList<QImage> images;
    for (const QString &source : sources) {
        const QImage art = loadArt(source);
        if (art.isNull())
            return fail(QStringLiteral("cannot read %1").arg(source));
        if (art.width() > 256 || art.height() > 256)
            return fail(QStringLiteral("too large for an icon: %1").arg(source));
        images.append(art);
    }
    if (!writeFile(output, iconFile(images)))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1StringView("png"))
        return makePng(args[1], args[2], args[3]);
    if (args.size() >= 3 && args[0] == QLatin1StringView("ico"))
        return makeIco(args[1], args.mid(2));
    return fail(QStringLiteral("usage: png SOURCE FACTOR OUTPUT.png | ico OUTPUT.ico SOURCE..."));
}
