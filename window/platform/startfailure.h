#pragma once

#include <QString>

namespace platform {

// The start-up's Windows part (compiled for Windows only).

// Where Qt can start no platform, why, and what to do, for a
// player who started the game from the Start menu.
QString windowsNoWindowReason();

// A program without a console has no terminal to print on: the reason goes
// in a message box, which the player closes.
void showStartFailure(const char *program, const QString &text);

} // namespace platform
