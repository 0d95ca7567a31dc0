/*
 * Ties the boxes of the design to their names, so that a failed check can say which control a
 * pixel belongs to. controls builds the list anew on each call, and controlsAt goes through it,
 * testing the point against each box in turn.
 */
#include "design.h"

#include <QStringList>

namespace design {

QList<Control> controls()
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

QString controlsAt(QPoint point)
{
    QStringList names;
    for (const Control &control : controls()) {
        if (control.box.contains(point))
            names.append(control.name);
    }
    // Boxes may overlap, so the search goes on after a hit: a point in two of them gives both
    // names in list order, joined by "and", and a point in none gives the background.
    return names.isEmpty() ? QStringLiteral("the window's background") : names.join(QStringLiteral(" and "));
}

} // namespace design
