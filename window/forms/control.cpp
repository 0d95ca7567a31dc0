#include "control.h"

#include "visibilitystate.h"

#include <QShowEvent>

namespace forms {

Control::Control(QWidget *parent)
    : QWidget(parent)
{
}

void Control::setVisible(bool visible)
{
    if (visible && isVisible())
        return;
    // Hidden for good already: what Qt would find first, without the call.
    if (!visible && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    QWidget::setVisible(visible);
}

// Not when the desktop minimises or restores the window (spontaneous): the
// control itself stays as it was.
void Control::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        visibilityChanged(this);
    QWidget::showEvent(event);
}

void Control::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        visibilityChanged(this);
    QWidget::hideEvent(event);
}

} // namespace forms
