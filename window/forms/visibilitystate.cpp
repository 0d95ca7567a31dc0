#include "visibilitystate.h"

#include "accessibleevents.h"

#include <QAccessible>

#ifdef KEYFRENZY_ATSPI
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace forms {

namespace {

#ifdef KEYFRENZY_ATSPI
// The AT-SPI event that Qt's bridge does not send: the state "visible" of
// the control's object, on the connection and at the path by which Qt's
// bridge puts the program's objects on the accessibility bus.
void sendVisibleState(QAccessibleInterface *iface, bool visible)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    QDBusMessage event = QDBusMessage::createSignal(prefix + QString::number(QAccessible::uniqueId(iface)),
                                                    QStringLiteral("org.a11y.atspi.Event.Object"),
                                                    QStringLiteral("StateChanged"));
    // Every AT-SPI event ends with the program's own object: its bus name
    // and the path of the application's root.
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(prefix + QStringLiteral("root"));
    application.endStructure();
    event << QStringLiteral("visible") << int(visible) << 0 << QVariant::fromValue(QDBusVariant(0))
          << QVariant::fromValue(application);
    bus.send(event);
}
#endif

} // namespace

void visibilityChanged(QObject *control)
{
    if (!accessibilityActive())
        return;
    QAccessible::State changed;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(control, changed);
    sendAccessibleEvent(&event);
#ifdef KEYFRENZY_ATSPI
    // A control that Qt has no interface for (one being destroyed) has no object to tell of.
    if (QAccessibleInterface *iface = event.accessibleInterface())
        sendVisibleState(iface, !iface->state().invisible);
#endif
}

} // namespace forms
