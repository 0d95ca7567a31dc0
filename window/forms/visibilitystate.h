#pragma once

class QWidget;

namespace forms {

// Tells an active screen reader that a control has been shown or hidden, so
// that one which keeps the states it has read sees both its showing and its
// visible state change: Qt itself reports only the showing one to AT-SPI,
// and a screen reader that read the control while it was hidden would go on
// passing it by as not visible. Called by each forms control as it is shown
// or hidden; does nothing while no screen reader listens.
void visibilityChanged(QWidget *control);

// Whether showing (visible) or hiding the control would leave it as it is:
// it is shown again while it shows. The controls then do nothing: Qt 6.8
// shows a control that has only ever shown with its window once more, the
// first time it is shown on its own, and would have it reported shown while
// it already was. Hiding is left to Qt, which also tells a control hidden
// for good from one that is only not shown yet.
bool keepsVisibility(const QWidget *control, bool visible);

} // namespace forms
