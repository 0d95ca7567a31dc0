#pragma once

#include "rules.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A reference model of the game, written from its rules as states and
// transitions rather than as the handlers' step lists. It knows nothing of
// Qt's widgets: the random driver feeds it the same events that it sends to
// the real window and compares what both show after every event.
namespace model {

enum class State { Ready, WaitingForOrange, WaitingForYellow, GameOver };
enum class Catcher { None, Pic1, Pic2 };
enum class Row { Yellow, Orange };

const char *stateName(State state);
const char *catcherName(Catcher catcher);

// Everything the window shows or the game keeps, as the model expects it.
struct Observation {
    State state;
    Catcher holder; // the catcher holding the keyboard input
    bool pic1Enabled;
    bool pic2Enabled;
    bool timerEnabled;
    qint16 chosen;
    qint16 chosen2;
    qint16 tens;
    qint16 ones;
    qint16 points;
    std::optional<qint16> pressed; // none before the first key on a catcher
    QString chosenCaption;
    QString chosen2Caption;
    QString kello1, kello2, kaksari, kello3, kello4;
    QString pisteetCaption;
    bool rowsShown;     // all 78 character labels
    bool startShown;    // the start hint
    bool continueShown; // "Continue"
    int beeps;
};

class Game
{
public:
    static constexpr qint16 maxPoints = 32767;

    // A character key on the catcher holding the input, as its Latin-1 code
    // (0 to 255; characters outside Latin-1 arrive as 63).
    void keyPress(int code);
    // A tick of the clock; the timer only ticks while the clock runs.
    void tick();
    // A whole left click on a character label; only a visible one is clickable.
    void clickRow(Row row, int index);
    // A whole left click on "Continue"; only clickable while shown.
    void clickContinue();

    State state() const { return m_state; }
    bool rowsShown() const { return m_state == State::Ready; }
    bool continueShown() const { return m_state == State::GameOver; }
    int secondsLeft() const { return m_secondsLeft; }
    qint16 points() const { return m_points; }
    int beeps() const { return m_beeps; }

    Observation observe() const;

    // Upper case within Latin-1: a to z, and the accented small letters
    // whose capitals are Latin-1 too; every other code is kept.
    static qint16 upperCase(int code);
    // A number as the window writes it.
    static QString numberText(int number);

private:
    void score();

    State m_state = State::Ready;
    qint16 m_chosen = design::yellowAtStart;
    qint16 m_chosen2 = design::orangeAtStart;
    int m_secondsLeft = design::gameSeconds;
    qint16 m_points = 0;
    std::optional<qint16> m_pressed;
    // In Waiting for orange a tick enables the yellow catcher again, without
    // giving it the input.
    bool m_pic1EnabledByTick = false;
    int m_beeps = 0;
};

} // namespace model
