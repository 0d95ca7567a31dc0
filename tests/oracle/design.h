#pragma once

// The game window as the player sees it at 96 dpi: every control's box in
// pixels of the client area (15 twips to a pixel), the design's colours, and
// the captions in their fonts.
// The tests check the window against these, never against the program's own
// tables.

#include "rowcharacters.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>

namespace design {

inline constexpr QSize clientSize(656, 422);

inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb yellow = qRgb(255, 255, 0);
inline constexpr QRgb orange = qRgb(255, 128, 0);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline constexpr QRgb green = qRgb(0, 255, 0);

inline constexpr QRect Lblots(24, 16, 617, 73);
inline constexpr QRect Lblchosenots(8, 96, 641, 33);
inline constexpr QRect Lblchosen(240, 120, 97, 121);
inline constexpr QRect Lblchosen2(352, 120, 97, 121);
inline constexpr QRect Pic1(32, 152, 113, 9);
inline constexpr QRect Pic2(32, 176, 113, 9);
inline constexpr QRect Lblkello1(288, 248, 17, 25);
inline constexpr QRect Lblkello2(312, 248, 17, 25);
inline constexpr QRect Lblkaksari(336, 248, 17, 25);
inline constexpr QRect Lblkello3(360, 248, 17, 25);
inline constexpr QRect Lblkello4(384, 248, 17, 25);
inline constexpr QRect Lblpisteet(296, 280, 97, 25);
inline constexpr QRect Lblstart(8, 304, 641, 25);
inline constexpr QRect Lbljatka(288, 384, 113, 17);
inline constexpr QRect Lblversion(8, 384, 129, 25);
inline constexpr QRect Lblwritten(432, 384, 217, 25);

// Both character rows together; neighbouring keys share their border line.
inline constexpr QRect rows(16, 336, 625, 33);

// The parts of boxes that no other box overlaps. The heading overlaps the
// top of the target boxes and the score box the top of the start hint;
// either of a pair may be drawn over the other.
inline constexpr int headingOverlap = Lblchosenots.bottom() + 1 - Lblchosen.top();
inline constexpr QRect LblchosenotsOwn = Lblchosenots.adjusted(0, 0, 0, -headingOverlap);
inline constexpr QRect LblchosenOwn = Lblchosen.adjusted(0, headingOverlap, 0, 0);
inline constexpr QRect Lblchosen2Own = Lblchosen2.adjusted(0, headingOverlap, 0, 0);
inline constexpr QRect LblstartOwn = Lblstart.adjusted(0, Lblpisteet.bottom() + 1 - Lblstart.top(), 0, 0);

// The key with this index in the yellow row (Label1) or the orange row (Label2).
constexpr QRect Label1(int index)
{
    return {16 + 16 * index, 336, 17, 17};
}

constexpr QRect Label2(int index)
{
    return {16 + 16 * index, 352, 17, 17};
}

// The number labels are centred in their boxes, so a caption of the score
// box stands as far right of the box's left edge as the same caption does in
// a clock box, plus half the difference of their widths: a whole number of
// pixels, so the two renderings match pixel for pixel.
inline constexpr int scoreOffsetFromClock = (Lblpisteet.width() - Lblkello1.width()) / 2;

// The design's faces: the heavy display face, Arial Black, with the Black
// face of Roboto where Arial Black is not installed; and the desktop's
// default face, for the controls that set no font of their own.
enum class Face { Heavy, Default };

struct Font {
    Face face;
    int pixelSize;
    bool italic = false;
};

inline QFont qtFont(const Font &wanted)
{
    QFont font;
    if (wanted.face == Face::Heavy) {
        font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Roboto")});
        font.setWeight(QFont::Black);
    } else {
        font.setFamily(QStringLiteral("DejaVu Sans"));
    }
    font.setPixelSize(wanted.pixelSize);
    font.setItalic(wanted.italic);
    return font;
}

// A caption as the window shows it at start: laid out in its font from the
// top edge of its box (inside the border, for a bordered label), centred or
// from the left, and seen where no other control covers the box.
struct Caption {
    QString name;
    QRect box;
    QRect seen;
    QString text;
    Font font;
    Qt::Alignment alignment; // Qt::AlignHCenter or Qt::AlignLeft
    QRgb ink;
    QRgb back;
};

struct Control {
    QString name;
    QRect box;
};

// Every control that shows on the screen, in the order of the design.
inline QList<Control> controls()
{
    QList<Control> all = {
        {QStringLiteral("Lblots"), Lblots},
        {QStringLiteral("Lblchosenots"), Lblchosenots},
        {QStringLiteral("Lblchosen"), Lblchosen},
        {QStringLiteral("Lblchosen2"), Lblchosen2},
        {QStringLiteral("Pic1"), Pic1},
        {QStringLiteral("Pic2"), Pic2},
        {QStringLiteral("Lblkello1"), Lblkello1},
        {QStringLiteral("Lblkello2"), Lblkello2},
        {QStringLiteral("Lblkaksari"), Lblkaksari},
        {QStringLiteral("Lblkello3"), Lblkello3},
        {QStringLiteral("Lblkello4"), Lblkello4},
        {QStringLiteral("Lblpisteet"), Lblpisteet},
        {QStringLiteral("Lblstart"), Lblstart},
    };
    for (int i = 0; i < rowLength; ++i)
        all.append({QStringLiteral("Label1(%1)").arg(i), Label1(i)});
    for (int i = 0; i < rowLength; ++i)
        all.append({QStringLiteral("Label2(%1)").arg(i), Label2(i)});
    all.append({{QStringLiteral("Lbljatka"), Lbljatka},
                {QStringLiteral("Lblversion"), Lblversion},
                {QStringLiteral("Lblwritten"), Lblwritten}});
    return all;
}

// Every caption that shows at start, in the order of the design: "Continue"
// is hidden. The keys of the rows show the desktop's button text, black.
inline QList<Caption> captionsAtStart()
{
    const Font title{Face::Heavy, 64, true};
    const Font heading{Face::Heavy, 19, true};
    const Font target{Face::Heavy, 96};
    const Font clock{Face::Heavy, 16};
    const Font credit{Face::Heavy, 16, true};
    const Font key{Face::Default, 11};
    QList<Caption> all = {
        {QStringLiteral("Lblots"), Lblots, Lblots, QStringLiteral("KEY-FRENZY"), title, Qt::AlignHCenter, green, black},
        {QStringLiteral("Lblchosenots"), Lblchosenots, LblchosenotsOwn,
         QStringLiteral("Hit these letters as many time as you can in 15 seconds :"), heading, Qt::AlignHCenter, yellow,
         black},
        {QStringLiteral("Lblchosen"), Lblchosen, LblchosenOwn, QStringLiteral("S"), target, Qt::AlignHCenter, yellow,
         black},
        {QStringLiteral("Lblchosen2"), Lblchosen2, Lblchosen2Own, QStringLiteral("T"), target, Qt::AlignHCenter, orange,
         black},
        {QStringLiteral("Lblkello1"), Lblkello1, Lblkello1, QStringLiteral(" 0"), clock, Qt::AlignHCenter, red, black},
        {QStringLiteral("Lblkello2"), Lblkello2, Lblkello2, QStringLiteral(" 0"), clock, Qt::AlignHCenter, red, black},
        {QStringLiteral("Lblkaksari"), Lblkaksari, Lblkaksari, QStringLiteral(":"), clock, Qt::AlignHCenter, red,
         black},
        {QStringLiteral("Lblkello3"), Lblkello3, Lblkello3, QStringLiteral(" 1"), clock, Qt::AlignHCenter, red, black},
        {QStringLiteral("Lblkello4"), Lblkello4, Lblkello4, QStringLiteral(" 5"), clock, Qt::AlignHCenter, red, black},
        {QStringLiteral("Lblpisteet"), Lblpisteet, Lblpisteet, QStringLiteral(" 0"), clock, Qt::AlignHCenter, red,
         black},
        {QStringLiteral("Lblstart"), Lblstart, LblstartOwn,
         QStringLiteral("Game starts, when you hit the yellow letter first time!"), heading, Qt::AlignHCenter, yellow,
         black},
    };
    for (const auto &[row, face] : {std::pair{'1', yellow}, {'2', orange}}) {
        for (int i = 0; i < rowLength; ++i) {
            const QRect inside = (row == '1' ? Label1(i) : Label2(i)).adjusted(1, 1, -1, -1);
            all.append({QStringLiteral("Label%1(%2)").arg(QLatin1Char(row)).arg(i), inside, inside,
                        QString(QLatin1Char(rowCharacter(i))), key, Qt::AlignHCenter, black, face});
        }
    }
    all.append({{QStringLiteral("Lblversion"), Lblversion, Lblversion, QStringLiteral("Version 1.00"), credit,
                 Qt::AlignLeft, green, black},
                {QStringLiteral("Lblwritten"), Lblwritten, Lblwritten, QStringLiteral("Written in C++ with Qt"), credit,
                 Qt::AlignLeft, green, black}});
    return all;
}

// The controls whose box holds the point, or "the window's background".
inline QString controlsAt(QPoint point)
{
    QStringList names;
    for (const Control &control : controls()) {
        if (control.box.contains(point))
            names.append(control.name);
    }
    return names.isEmpty() ? QStringLiteral("the window's background") : names.join(QStringLiteral(" and "));
}

} // namespace design
