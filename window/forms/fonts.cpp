#include "fonts.h"

#include "label.h"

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

// The face and its stand-in, in the order a font asks for them.
QStringList bothFamilies(const DisplayFace &face)
{
    return {QString(face.family), QString(face.standIn)};
}

} // namespace

QFont defaultFont()
{
#if defined(Q_OS_WIN)
    // The face of Windows' own dialogs and messages, Segoe UI on Windows 10
    // and 11. Windows draws a family that is not installed in a face of its
    // choosing, often a serif one, rather than the next one asked for: so
    // the face is the one Windows says it has.
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
#else
    QFont font(QStringLiteral("DejaVu Sans"));
#endif
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif, strategy);
    return font;
}

QFont designFont(const DisplayFace &face, qreal points, bool italic)
{
    QFont font;
    // A face that a family has at one weight only is picked by that weight
    // where installed, and the stand-in's face of that weight elsewhere.
    font.setFamilies(bothFamilies(face));
    font.setStyleHint(QFont::SansSerif, strategy);
    font.setWeight(face.weight);
    font.setItalic(italic);
    font.setPixelSize(int(std::lround(points * pixelsPerPoint)));
    return font;
}

QFont withoutShaping(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

void useInstalledDesignFace(QWidget *window, const DisplayFace &face)
{
    // Fills the font database: fontconfig reads its configuration and the
    // list of installed fonts.
    const QStringList families = QFontDatabase::families();
    if (listed(families, face.family) || !listed(families, face.standIn))
        return;
    const QStringList asked = bothFamilies(face);
    const auto askStandIn = [&](auto *control, bool ownFont) {
        if (!ownFont || control->font().families() != asked)
            return;
        QFont font = control->font();
        font.setFamilies({QString(face.standIn)});
        control->setFont(font);
    };
    for (QWidget *control : window->findChildren<QWidget *>())
        askStandIn(control, control->testAttribute(Qt::WA_SetFont));
    for (Label *label : window->findChildren<Label *>())
        askStandIn(label, label->hasOwnFont());
}

} // namespace forms
