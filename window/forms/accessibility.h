#pragma once

namespace forms {

// Makes the forms controls readable by screen readers: a Form is a window
// named by its title, a Label is static
// text named by its caption (a button where a click acts on it), a
// PictureBox a focusable client area, an Announcer a status bar whose
// notification is named by its message.
// Installing costs nothing until an assistive tool asks; calling it again
// does nothing.
void installAccessibility();

} // namespace forms
