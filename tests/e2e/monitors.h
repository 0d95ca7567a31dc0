#pragma once

// Monitors on one Xvfb screen, as a desktop with two of them has: RandR
// monitors that split the screen, made with xrandr, and the pointer put
// on one of them. Xvfb keeps the monitors only while it runs with -noreset,
// which XvfbSession gives it.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace monitors {

struct Monitor {
    QString name;
    QRect geometry; // on the screen, in pixels
    bool primary = false;
};

// Replaces the screen's one monitor by these; false, with the reason in
// *error, when xrandr fails.
bool split(const QString &display, const QList<Monitor> &layout, QString *error);

// Moves the pointer to a point of the screen.
bool movePointer(const QString &display, QPoint point, QString *error);

} // namespace monitors
