#include "accessibleevents.h"

namespace forms {

bool accessibilityActive()
{
    return QAccessible::isActive();
}

void sendAccessibleEvent(QAccessibleEvent *event)
{
    if (accessibilityActive())
        QAccessible::updateAccessibility(event);
}

void sendAccessibleEvent(QObject *object, QAccessible::Event type)
{
    if (!accessibilityActive())
        return;
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace forms
