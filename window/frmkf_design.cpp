// The window as it is when created: every control's place, size, colours,
// caption, font, alignment, border and visibility. Places and sizes are in
// twips, 15 to a logical pixel, each a whole pixel's worth (forms::Twips
// refuses any other when the program is built).

#include "window/frmkf.h"

#include "window/announcements.h"
#include "window/character_table.h"
#include "window/forms/fonts.h"
#include "window/forms/pixelarticon.h"
#include "window/forms/text.h"

#include "product.h"

#include <optional>

namespace {

namespace colour {
const QColor black(0, 0, 0);
const QColor yellow(255, 255, 0);
const QColor orange(255, 128, 0);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
// Default-constructed, so this is an invalid QColor and not black; the label setters receive it as
// such.
const QColor desktop; // the desktop's button text or face
} // namespace colour

struct LabelDesign {
    const char *name;
    forms::Twips left, top, width, height;
    QString caption;
    QColor foreColor;
    QColor backColor;
    std::optional<QFont> font; // none: the window's font
    Qt::Alignment alignment = Qt::AlignHCenter;
    bool border = false;
};

forms::Label *createLabel(forms::Form *form, const LabelDesign &design)
{
    auto *label = new forms::Label(form);
    label->setObjectName(QLatin1StringView(design.name));
    label->setGeometry(forms::twips(design.left), forms::twips(design.top), forms::twips(design.width),
                       forms::twips(design.height));
    label->setCaption(design.caption);
    label->setForeColor(design.foreColor);
    label->setBackColor(design.backColor);
    if (design.font)
        label->setFont(*design.font);
    label->setAlignment(design.alignment);
    label->setBorder(design.border);
    return label;
}

forms::LabelArray *createRow(forms::Form *form, const char *name, forms::Twips top, const QColor &backColor)
{
    auto *row = new forms::LabelArray(form, characterCount);
    row->setObjectName(QLatin1StringView(name));
    for (qint16 i = 0; i < characterCount; ++i) {
        forms::Label *key = (*row)[i];
        key->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1StringView(name)).arg(i));
        // Key i stands at 240 + 240 i twips, a whole pixel step from the first.
        key->setGeometry(forms::twips(240) + forms::twips(240) * i, forms::twips(top), forms::twips(255),
                         forms::twips(255));
        key->setCaption(characterText(i));
        key->setBackColor(backColor);
        key->setAlignment(Qt::AlignHCenter);
        key->setBorder(true);
    }
    return row;
}

// The catchers are invisible; the announcements name them after their targets.
forms::PictureBox *createKeyCatcher(QWidget *form, const char *name, forms::Twips top)
{
    auto *box = new forms::PictureBox(form);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(forms::twips(480), forms::twips(top), forms::twips(1695), forms::twips(135));
    box->setBackColor(colour::black);
    return box;
}

} // namespace

Frmkf::Frmkf(QWidget *parent)
    : forms::Form(parent)
{
    // The controls must exist first: bindEvents() dereferences Pic1 and Pic2 and connects the
    // others, and all these pointers are null until createControls() has run.
    createControls();
    bindEvents();
    // After the bindings: what a screen reader says follows the handlers.
    new Announcements(this);
}

void Frmkf::createControls()
{
    setObjectName(QStringLiteral("Frmkf"));
    setWindowTitle(QStringLiteral(KEYFRENZY_NAME));
    // The sizes the install puts in the desktop's icon theme, from the same art.
    QList<forms::PixelArtSize> icon;
    for (const product::IconSize &size : product::iconSizes)
        icon.append({size.size, QStringLiteral(":/icons/key-frenzy-%1.xpm").arg(size.art)});
    setIcon(forms::pixelArtIcon(icon));
    setClientSize(9840, 6330);
    setBackColor(colour::black);
    // The window's own font captions the keys, one character each, and
    // "Continue", which DejaVu Sans draws to the same pixels either way.
    setFont(forms::withoutShaping(font()));

    const QFont titleFont = forms::designFont(designFace, 48, true);
    const QFont headingFont = forms::designFont(designFace, 14.25, true);
    // The targets are one character each, whichever is chosen.
    const QFont targetFont = forms::withoutShaping(forms::designFont(designFace, 72));
    const QFont clockFont = forms::designFont(designFace, 12);
    const QFont creditFont = forms::designFont(designFace, 12, true);

    Lblots = createLabel(
        this,
        {"Lblots", 360, 240, 9255, 1095, QStringLiteral(KEYFRENZY_NAME), colour::green, colour::black, titleFont});
    Lblchosenots = createLabel(this,
                               {"Lblchosenots", 120, 1440, 9615, 495,
                                QStringLiteral("Hit these letters as many time as you can in 15 seconds :"),
                                colour::yellow, colour::black, headingFont});
    Lblchosen = createLabel(
        this,
        {"Lblchosen", 3600, 1800, 1455, 1815, forms::chr(startChosen), colour::yellow, colour::black, targetFont});
    Lblchosen2 = createLabel(
        this,
        {"Lblchosen2", 5280, 1800, 1455, 1815, forms::chr(startChosen2), colour::orange, colour::black, targetFont});
    // Created in tab order: Pic1 first, so that it takes the input at the start.
    Pic1 = createKeyCatcher(this, "Pic1", 2280);
    Pic2 = createKeyCatcher(this, "Pic2", 2640);
    Lblkello1 = createLabel(
        this, {"Lblkello1", 4320, 3720, 255, 375, QStringLiteral(" 0"), colour::red, colour::black, clockFont});
    Lblkello2 = createLabel(
        this, {"Lblkello2", 4680, 3720, 255, 375, QStringLiteral(" 0"), colour::red, colour::black, clockFont});
    Lblkaksari = createLabel(
        this, {"Lblkaksari", 5040, 3720, 255, 375, QStringLiteral(":"), colour::red, colour::black, clockFont});
    Lblkello3 = createLabel(
        this, {"Lblkello3", 5400, 3720, 255, 375, forms::numberText(startTens), colour::red, colour::black, clockFont});
    Lblkello4 = createLabel(
        this, {"Lblkello4", 5760, 3720, 255, 375, forms::numberText(startOnes), colour::red, colour::black, clockFont});
    Lblpisteet = createLabel(
        this, {"Lblpisteet", 4440, 4200, 1455, 375, QStringLiteral(" 0"), colour::red, colour::black, clockFont});
    Lblstart = createLabel(this,
                           {"Lblstart", 120, 4560, 9615, 375,
                            QStringLiteral("Game starts, when you hit the yellow letter first time!"), colour::yellow,
                            colour::black, headingFont});
    Label1 = createRow(this, "Label1", 5040, colour::yellow);
    Label2 = createRow(this, "Label2", 5280, colour::orange);
    Lbljatka = createLabel(this,
                           {"Lbljatka", 4320, 5760, 1695, 255, QStringLiteral("Continue"), colour::desktop,
                            colour::desktop, std::nullopt, Qt::AlignHCenter,
                            /*border=*/true});
    Lbljatka->setVisible(false);
    Lblversion = createLabel(this,
                             {"Lblversion", 120, 5760, 1935, 375, QStringLiteral("Version " KEYFRENZY_VERSION),
                              colour::green, colour::black, creditFont, Qt::AlignLeft});
    Lblwritten = createLabel(this,
                             {"Lblwritten", 6480, 5760, 3255, 375, QStringLiteral("Written in C++ with Qt"),
                              colour::green, colour::black, creditFont, Qt::AlignLeft});

    Timer1 = new forms::Timer(this, clockInterval);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}
