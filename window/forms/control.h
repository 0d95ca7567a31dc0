#pragma once

#include <QWidget>

namespace forms {

// What the controls of a form that are widgets (its picture boxes) share
// with its labels: showing one that is shown does nothing, and a screen
// reader hears of each control shown or hidden (visibilitystate.h).
class Control : public QWidget
{
    Q_OBJECT

public:
    explicit Control(QWidget *parent);

    // Qt 6.8 shows a control that has only ever shown with its window once
    // more, the first time it is shown on its own, and it would be reported
    // shown while it already was. Hiding is left to Qt, which tells a
    // control hidden for good from one that is only not shown yet; hiding
    // one hidden for good does nothing, as in Qt.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace forms
