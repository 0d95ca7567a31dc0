#pragma once

// The rules of a game as the player meets them, written out for the tests
// apart from the program's own values, so that a changed rule shows.

namespace design {

inline constexpr int gameSeconds = 15;     // from the first yellow strike to the end
inline constexpr char yellowAtStart = 'S'; // the targets of every start
inline constexpr char orangeAtStart = 'T';
inline constexpr int tickMs = 1000;                // the clock counts down a second a tick
inline constexpr int beepsAtEnd = 5;               // the end of a game sounds so many beeps,
inline constexpr int beepGapMs = 200;              // this far apart
inline constexpr int announcedSeconds[] = {10, 5}; // the seconds left that a screen reader hears of

} // namespace design
