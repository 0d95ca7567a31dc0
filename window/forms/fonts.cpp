#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

#include <algorithm>

#include <cmath>

namespace forms {

namespace {

// Point sizes become pixel sizes at 96 dpi, in logical pixels like the boxes.
constexpr qreal pixelsPerPoint = 96.0 / 72.0;

// Every caption is plain ASCII, which each face covers: no font needs the
// fallback faces that Qt otherwise looks up for every font at its first use.
constexpr QFont::StyleStrategy strategy = QFont::NoFontMerging;

constexpr QLatin1StringView arialBlack("Arial Black");
constexpr QLatin1StringView roboto("Roboto");

// Whether the list of installed families holds the family; a family that
// several foundries make is listed once for each, as "name [foundry]".
bool listed(const QStringList &families, QLatin1StringView family)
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
    QFont font;
    // Arial Black is a family with a single, black, face; asking for the
    // Black weight picks it where installed and Roboto's Black face elsewhere.
    font.setFamilies({QString(arialBlack), QString(roboto)});
    font.setStyleHint(QFont::SansSerif, strategy);
    font.setWeight(QFont::Black);
    font.setItalic(italic);
    font.setPixelSize(int(std::lround(points * pixelsPerPoint)));
    return font;
}

std::jthread loadFontDatabase()
{
    return std::jthread([] { QFontDatabase::families(); });
}

void useInstalledDesignFace(QWidget *window)
{
    // Waits for the font database, if it is still being filled.
    const QStringList families = QFontDatabase::families();
    if (listed(families, arialBlack) || !listed(families, roboto))
        return;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->testAttribute(Qt::WA_SetFont)
            || control->font().families() != QStringList{QString(arialBlack), QString(roboto)})
            continue;
        QFont font = control->font();
        font.setFamilies({QString(roboto)});
        control->setFont(font);
    }
}

} // namespace forms
