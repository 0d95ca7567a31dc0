#include "fonts.h"

#include <QStringList>

#include <cmath>

namespace forms {

namespace {

// Point sizes become pixel sizes at 96 dpi, in logical pixels like the boxes.
constexpr qreal pixelsPerPoint = 96.0 / 72.0;

// Every caption is plain ASCII, which each face covers: no font needs the
// fallback faces that Qt otherwise looks up for every font at its first use.
constexpr QFont::StyleStrategy strategy = QFont::NoFontMerging;

} // namespace

QFont defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif, strategy);
    return font;
}

QFont designFont(qreal points, bool italic)
{
    QFont font;
    // Arial Black is a family with a single, black, face; asking for the
    // Black weight picks it where installed and Roboto's Black face elsewhere.
    font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Roboto")});
    font.setStyleHint(QFont::SansSerif, strategy);
    font.setWeight(QFont::Black);
    font.setItalic(italic);
    font.setPixelSize(int(std::lround(points * pixelsPerPoint)));
    return font;
}

} // namespace forms
