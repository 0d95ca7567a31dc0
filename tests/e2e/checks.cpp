/*
 * Checks screenshots against the design pixel by pixel and gives back an empty text when they
 * agree, or else a message that says what is wrong and where. The text checks rest on blend, which
 * tells how far a pixel lies between background and text colour: textOn counts text pixels with
 * it, captionPlaced measures the ink's extent, and button first finds the face colour and then
 * hands over to textOn. The comparisons of whole areas go through compare, which ignores alpha and
 * allows no tolerance, while sameGlyph allows for antialiasing. Areas are in the screenshot's own
 * pixels and are expected to lie inside it.
 */
#include "checks.h"

#include "design.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace check {

namespace {

// Rounding in the antialiasing of glyph edges.
constexpr int blendTolerance = 3;

// Alpha is masked off and the rest padded to six digits, so pure green reads #00ff00.
QString colourName(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

QString at(QPoint point)
{
    return QStringLiteral("pixel (%1,%2) in %3").arg(point.x()).arg(point.y()).arg(design::controlsAt(point));
}

QString box(const QRect &area)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

int channel(QRgb colour, int index)
{
    switch (index) {
    case 0:
        return qRed(colour);
    case 1:
        return qGreen(colour);
    default:
        return qBlue(colour);
    }
}

// How far the pixel lies from back towards text, 0 to 1, when it lies on
// the line between them, as an antialiased edge of text in that colour on
// that background does; -1 when it lies off the line.
double blend(QRgb pixel, QRgb text, QRgb back)
{
    // The channel in which text and background differ most gives the finest measure of the
    // position between them. For orange on black that is red, with 255 against 128 and 0; on a tie
    // the earlier channel stays.
    int strongest = 0;
    for (int c = 1; c < 3; ++c) {
        if (std::abs(channel(text, c) - channel(back, c))
            > std::abs(channel(text, strongest) - channel(back, strongest)))
            strongest = c;
    }
    const int span = channel(text, strongest) - channel(back, strongest);
    // With text and background of one colour there is no line to measure along, and dividing by
    // span would fail. An exact match then counts as background.
    if (span == 0)
        return (pixel & 0xffffff) == (back & 0xffffff) ? 0 : -1;
    // Orange on black, pixel (128,64,0): t is 128 / 255, about 0.5, and green should be about 64,
    // so the pixel fits. Pixel (128,128,0) has the same t but its green is 64 too high, so it
    // gives -1. The clamp keeps a value beyond either end from stretching the line; the tolerance
    // below then decides.
    const double t = std::clamp(double(channel(pixel, strongest) - channel(back, strongest)) / span, 0.0, 1.0);
    for (int c = 0; c < 3; ++c) {
        const double expected = channel(back, c) + t * (channel(text, c) - channel(back, c));
        if (std::abs(channel(pixel, c) - expected) > blendTolerance)
            return -1;
    }
    return t;
}

// The top left of area is matched with expectedOrigin in the expected image, so the two may lie at
// different places. All differing pixels are counted, but only the first, in reading order, is
// described.
QString compare(const QImage &shot, const QRect &area, const QImage &expected, QPoint expectedOrigin,
                const QString &what)
{
    int differing = 0;
    QPoint first;
    QRgb firstShown = 0;
    QRgb firstExpected = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QRgb shown = shot.pixel(area.x() + x, area.y() + y);
            const QRgb wanted = expected.pixel(expectedOrigin.x() + x, expectedOrigin.y() + y);
            if ((shown & 0xffffff) == (wanted & 0xffffff))
                continue;
            if (differing++ == 0) {
                first = area.topLeft() + QPoint(x, y);
                firstShown = shown;
                firstExpected = wanted;
            }
        }
    }
    if (differing == 0)
        return {};
    return QStringLiteral("%1: %2 pixels differ in %3, the first at %4: %5 instead of %6")
        .arg(what)
        .arg(differing)
        .arg(box(area), at(first), colourName(firstShown), colourName(firstExpected));
}

} // namespace

// Two things must hold: no pixel has a colour off the line between text and background, and enough
// pixels are at least halfway to the text colour. The second is needed because an empty background
// passes the first.
QString textOn(const QImage &shot, const QString &name, const QRect &area, QRgb text, QRgb back, int minTextPixels)
{
    int textPixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            const double t = blend(pixel, text, back);
            if (t < 0) {
                return QStringLiteral("%1 %2: %3 is %4, which is neither text in %5 nor its background %6")
                    .arg(name, box(area), at({x, y}), colourName(pixel), colourName(text), colourName(back));
            }
            if (t >= 0.5)
                ++textPixels;
        }
    }
    if (textPixels < minTextPixels) {
        return QStringLiteral("%1 %2: only %3 pixels of text in %4 on %5, expected at least %6 (no text shows)")
            .arg(name, box(area))
            .arg(textPixels)
            .arg(colourName(text), colourName(back))
            .arg(minTextPixels);
    }
    return {};
}

QString captionPlaced(const QImage &shot, const design::Caption &caption)
{
    // The glyphs' outlines where Qt lays the caption out: its line's ascent
    // below the box's top edge, centred by its advance or from the left edge.
    const QFont font = design::qtFont(caption.font);
    const QFontMetricsF metrics(font);
    const bool centred = caption.alignment & Qt::AlignHCenter;
    const qreal advance = metrics.horizontalAdvance(caption.text);
    QPainterPath outlines;
    // addText takes the baseline, not the top edge, so the ascent is added to the top of the box.
    outlines.addText(centred ? caption.box.left() + (caption.box.width() - advance) / 2 : caption.box.left(),
                     caption.box.top() + metrics.ascent(), font, caption.text);
    // Ink under another control cannot show, so the outlines are cut to the visible part before
    // they are compared.
    const QRectF expected = outlines.boundingRect().intersected(QRectF(caption.seen));

    // The ink on the screen: the pixels nearer the text's colour than the
    // background, which antialiasing puts within half a pixel of the outlines.
    QRectF ink;
    for (int y = caption.seen.top(); y <= caption.seen.bottom(); ++y) {
        for (int x = caption.seen.left(); x <= caption.seen.right(); ++x) {
            // A pixel off the line gives -1 and is passed over here as no ink; textOn is the check
            // that reports foreign colours.
            if (blend(shot.pixel(x, y), caption.ink, caption.back) >= 0.5)
                ink |= QRectF(x, y, 1, 1);
        }
    }
    if (ink.isEmpty())
        return QStringLiteral("%1 %2: no ink of \"%3\"").arg(caption.name, box(caption.seen), caption.text);

    // Placed as designed, and as large as the outlines: the right face and size.
    constexpr qreal tolerance = 1; // pixel
    QStringList misplaced;
    // Collects every deviation instead of stopping at the first, so one message shows whether the
    // caption is shifted, wrongly sized or both. Inside this function it hides the compare for
    // images.
    const auto compare = [&](const char *what, qreal shown, qreal wanted) {
        if (std::abs(shown - wanted) > tolerance)
            misplaced.append(QStringLiteral("its %1 is %2, expected %3")
                                 .arg(QLatin1StringView(what))
                                 .arg(shown)
                                 .arg(wanted, 0, 'f', 1));
    };
    compare("top edge", ink.top(), expected.top());
    // The position is measured at the point that the alignment holds fixed, so that a wrong width
    // does not also show as a shift.
    if (centred)
        compare("middle", ink.center().x(), expected.center().x());
    else if (caption.alignment & Qt::AlignRight)
        compare("right edge", ink.right(), expected.right());
    else
        compare("left edge", ink.left(), expected.left());
    compare("width", ink.width(), expected.width());
    compare("height", ink.height(), expected.height());
    if (misplaced.isEmpty())
        return {};
    return QStringLiteral("%1 %2: the ink of \"%3\" is not where its font and alignment put it: %4")
        .arg(caption.name, box(caption.box), caption.text, misplaced.join(QStringLiteral(", ")));
}

QString filled(const QImage &shot, const QString &name, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if ((pixel & 0xffffff) != (colour & 0xffffff)) {
                return QStringLiteral("%1 %2: %3 is %4, expected nothing but %5 there")
                    .arg(name, box(area), at({x, y}), colourName(pixel), colourName(colour));
            }
        }
    }
    return {};
}

QString button(const QImage &shot, const QString &name, const QRect &area)
{
    // Leaves out the border of one pixel, whose colour would count as neither face nor text. The
    // area must be at least 3 pixels each way, or there would be no commonest colour to look up.
    const QRect inside = area.adjusted(1, 1, -1, -1);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xffffff];
    }
    // Iterators of a QHash compare by value here, so this finds the highest count, and its key is
    // the colour. The keys have no alpha, hence the opaque alpha put back below.
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    const QRgb face = commonest.key() | 0xff000000;
    const bool lightGrey = qRed(face) == qGreen(face) && qGreen(face) == qBlue(face) && qRed(face) >= 160;
    // The face must fill at least half of the inside: a key of 17 x 17 has 225 pixels inside, so
    // 112 are too few and 113 are enough.
    if (!lightGrey || commonest.value() * 2 < inside.width() * inside.height()) {
        return QStringLiteral("%1 %2: its commonest colour is %3 in %4 of %5 pixels, expected a light grey face")
            .arg(name, check::box(area), colourName(face))
            .arg(commonest.value())
            .arg(inside.width() * inside.height());
    }
    return textOn(shot, name, inside, design::black, face, 3);
}

QString same(const QImage &shot, const QRect &area, const QImage &expected, const QString &what)
{
    // The expected image holds just the area: its pixel (0,0) belongs to the area's top left
    // corner.
    return compare(shot, area, expected, {0, 0}, what);
}

QString sameExcept(const QImage &shot, const QImage &before, const QList<QRect> &mayChange, const QString &what)
{
    // Works on copies and paints the areas that may change black in both, so whatever they held
    // can no longer differ; the rest must match exactly.
    QImage masked = shot.copy();
    QImage expected = before.copy();
    for (const QRect &area : mayChange) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                masked.setPixel(x, y, design::black);
                expected.setPixel(x, y, design::black);
            }
        }
    }
    return compare(masked, masked.rect(), expected, {0, 0}, what);
}

// Compares shapes by the red channel alone, so that the same glyph in yellow and in orange on
// black counts as equal: both colours have red 255. Colours with different red would not match.
QString sameGlyph(const QImage &shot, const QRect &area, const QImage &reference, const QRect &referenceArea,
                  const QString &what)
{
    int differing = 0;
    QPoint first;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const int shown = qRed(shot.pixel(area.x() + x, area.y() + y));
            const int wanted = qRed(reference.pixel(referenceArea.x() + x, referenceArea.y() + y));
            // The tolerance is tested first, so differing counts only pixels beyond it, and first
            // is set just once.
            if (std::abs(shown - wanted) > blendTolerance && differing++ == 0)
                first = area.topLeft() + QPoint(x, y);
        }
    }
    if (differing == 0)
        return {};
    return QStringLiteral("%1: the glyph in %2 differs from the one in %3 in %4 pixels, the first at %5")
        .arg(what, box(area), box(referenceArea))
        .arg(differing)
        .arg(at(first));
}

// An exact comparison without tolerance: one changed pixel is enough.
bool differs(const QImage &a, const QImage &b, const QRect &area)
{
    return a.copy(area) != b.copy(area);
}

// The name would appear only in the message, which is dropped here, so it is left empty.
bool isFilled(const QImage &shot, const QRect &area, QRgb colour)
{
    return filled(shot, {}, area, colour).isEmpty();
}

// Painted means that at least one pixel differs from the top left one. The null test comes first
// because a null image has no such pixel.
bool isPainted(const QImage &shot)
{
    return !shot.isNull() && !isFilled(shot, shot.rect(), shot.pixel(0, 0));
}

// Builds the score box that should appear, from a clock box that shows the same caption. The
// offset is (97 - 17) / 2 = 40, so the clock's 17 columns land in columns 40 to 56 and everything
// beside them stays black.
QImage scoreShowing(const QImage &reference, const QRect &clockBox)
{
    QImage score(design::Lblpisteet.size(), QImage::Format_RGB32);
    score.fill(design::black);
    for (int y = 0; y < clockBox.height(); ++y) {
        for (int x = 0; x < clockBox.width(); ++x)
            score.setPixel(design::scoreOffsetFromClock + x, y, reference.pixel(clockBox.x() + x, clockBox.y() + y));
    }
    return score;
}

} // namespace check
