#pragma once

class QObject;

namespace forms {

// Tells an active screen reader that a control has been shown or hidden, so
// that one which keeps the states it has read sees both its showing and its
// visible state change: Qt itself reports only the showing one to AT-SPI,
// and a screen reader that read the control while it was hidden would go on
// passing it by as not visible. Called by each forms control as it is shown
// or hidden; does nothing while no screen reader listens.
void visibilityChanged(QObject *control);

} // namespace forms
