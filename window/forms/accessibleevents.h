#pragma once

#include <QAccessible>

namespace forms {

// Every accessibility event of the forms controls goes out through here, so
// that one place decides when: only while accessibility is active, which is
// while a screen reader or another assistive tool listens. Sending builds
// the accessible interface of the event's object, which no one would read
// otherwise. Build the event (a QAccessibleStateChangeEvent for a state, a
// plain QAccessibleEvent for the rest), then send it here.

// Whether accessibility is active: only then is anything sent.
bool accessibilityActive();

// Whether a screen reader can say the new description of a control: Qt 6.8
// tells it the description's text with the change; Qt 6.4 tells the change
// with the control in place of the text, and Orca 43 says nothing of it.
constexpr bool descriptionChangesAreSaid = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

// Sends event to the assistive tools while accessibility is active, and
// does nothing otherwise.
void sendAccessibleEvent(QAccessibleEvent *event);
// The same for a plain event of that type about object.
void sendAccessibleEvent(QObject *object, QAccessible::Event type);

} // namespace forms
