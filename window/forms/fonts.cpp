#include "window/forms/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// Point sizes become pixel sizes at 96 dpi, in logical pixels like the boxes.
constexpr qreal pixelsPerPoint = 96.0 / 72.0;

// Every caption is plain ASCII, which each face covers: no font needs the
// fallback faces that Qt otherwise looks up for every font at its first use.
constexpr QFont::StyleStrategy strategy = QFont::NoFontMerging;

// Whether the list of installed families holds the family; a family that
// several foundries make is listed once for each, as "name [foundry]".
bool listed(const QStringList &families, const QString &family)
{
    return std::any_of(families.cbegin(), families.cend(), [&](const QString &name) {
        return name.compare(family, Qt::CaseInsensitive) == 0
            || (name.startsWith(family, Qt::CaseInsensitive)
                && QStringView(name).mid(family.size()).startsWith(QLatin1StringView(" [")));
    });
}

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
    const QString arialBlack = QStringLiteral("Arial Black");
    const QString roboto = QStringLiteral("Roboto");
    QFont font;
    // Arial Black is a family with a single, black, face; asking for the
    // Black weight picks it where installed and Roboto's Black face elsewhere.
    // Where Arial Black is missing, Roboto is asked for alone: Qt would
    // otherwise have fontconfig substitute Arial Black for its fallback
    // families at the first use of each style, before it tried Roboto.
    // Qt's own list of families costs nothing beyond its font database,
    // which the first text needs anyway; fontconfig would substitute.
    const QStringList families = QFontDatabase::families();
    if (listed(families, arialBlack) || !listed(families, roboto))
        font.setFamilies({arialBlack, roboto});
    else
        font.setFamilies({roboto});
    font.setStyleHint(QFont::SansSerif, strategy);
    font.setWeight(QFont::Black);
    font.setItalic(italic);
    font.setPixelSize(int(std::lround(points * pixelsPerPoint)));
    return font;
}

} // namespace forms
