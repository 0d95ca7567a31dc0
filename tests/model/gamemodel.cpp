#include "gamemodel.h"

#include "rowcharacters.h"

#include <cstdlib>

namespace model {

namespace {

bool running(State state)
{
    return state == State::WaitingForOrange || state == State::WaitingForYellow;
}

// Which catcher holds the keyboard input follows from the state alone: the
// input never moves but by a hit, the end of a game or "Continue".
Catcher holderIn(State state)
{
    switch (state) {
    case State::Ready:
    case State::WaitingForYellow:
        return Catcher::Pic1;
    case State::WaitingForOrange:
        return Catcher::Pic2;
    case State::GameOver:
        return Catcher::None;
    }
    return Catcher::None;
}

QString characterText(qint16 code)
{
    return QString(QChar(char16_t(code)));
}

} // namespace

const char *stateName(State state)
{
    switch (state) {
    case State::Ready:
        return "Ready";
    case State::WaitingForOrange:
        return "Waiting for orange";
    case State::WaitingForYellow:
        return "Waiting for yellow";
    case State::GameOver:
        return "Game over";
    }
    return "?";
}

const char *catcherName(Catcher catcher)
{
    switch (catcher) {
    case Catcher::None:
        return "neither";
    case Catcher::Pic1:
        return "Pic1";
    case Catcher::Pic2:
        return "Pic2";
    }
    return "?";
}

qint16 Game::upperCase(int code)
{
    if (code >= 'a' && code <= 'z')
        return qint16(code - 32);
    // à to þ, except the division sign; ß and ÿ have no Latin-1 capital.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        return qint16(code - 32);
    return qint16(code);
}

QString Game::numberText(int number)
{
    // The sign is written apart from the digits, so non-negative numbers get a leading space: 7
    // gives " 7" and -7 gives "-7".
    const QString digits = QString::number(std::abs(number));
    return (number < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

void Game::score()
{
    // At 32767 the score stays put instead of overflowing, but keyPress() still changes the state
    // on such a hit.
    if (m_points < maxPoints)
        ++m_points;
}

void Game::keyPress(int code)
{
    if (holderIn(m_state) == Catcher::None)
        return; // Game over: the key reaches no catcher

    const qint16 key = upperCase(code);
    // Recorded before the match is tested, so a miss counts too, and in upper case: code 115 is
    // kept as 83.
    m_pressed = key;

    switch (m_state) {
    case State::Ready:
    case State::WaitingForYellow:
        // A yellow hit; the first one of a game starts the clock.
        if (key == m_chosen) {
            score();
            m_state = State::WaitingForOrange;
            // Forgets a tick from an earlier wait; otherwise observe() would report Pic1 enabled
            // before this wait has had a tick.
            m_pic1EnabledByTick = false;
        }
        break;
    case State::WaitingForOrange:
        if (key == m_chosen2) {
            score();
            m_state = State::WaitingForYellow;
        }
        break;
    case State::GameOver:
        break;
    }
}

void Game::tick()
{
    if (!running(m_state))
        return; // the timer is off

    --m_secondsLeft;
    if (m_state == State::WaitingForOrange)
        m_pic1EnabledByTick = true;
    if (m_secondsLeft == 0) {
        m_state = State::GameOver;
        m_beeps += design::beepsAtEnd;
    }
}

void Game::clickRow(Row row, int index)
{
    if (!rowsShown())
        return;
    const qint16 code = qint16(design::rowCharacter(index));
    // Keeps the two targets different: with 83 and 84 chosen, a yellow click on 84 is ignored.
    if (row == Row::Yellow) {
        if (code != m_chosen2)
            m_chosen = code;
    } else {
        if (code != m_chosen)
            m_chosen2 = code;
    }
}

void Game::clickContinue()
{
    if (!continueShown())
        return;
    m_state = State::Ready;
    m_secondsLeft = design::gameSeconds;
    m_points = 0;
}

Observation Game::observe() const
{
    Observation o;
    o.state = m_state;
    o.holder = holderIn(m_state);
    switch (m_state) {
    case State::Ready:
        o.pic1Enabled = o.pic2Enabled = true;
        break;
    case State::WaitingForOrange:
        o.pic1Enabled = m_pic1EnabledByTick;
        o.pic2Enabled = true;
        break;
    case State::WaitingForYellow:
        o.pic1Enabled = true;
        o.pic2Enabled = false;
        break;
    case State::GameOver:
        o.pic1Enabled = o.pic2Enabled = false;
        break;
    }
    o.timerEnabled = running(m_state);
    o.chosen = m_chosen;
    o.chosen2 = m_chosen2;
    // Fifteen seconds split into 1 and 5, shown as " 1" and " 5".
    o.tens = qint16(m_secondsLeft / 10);
    o.ones = qint16(m_secondsLeft % 10);
    o.points = m_points;
    o.pressed = m_pressed;
    o.chosenCaption = characterText(m_chosen);
    o.chosen2Caption = characterText(m_chosen2);
    o.kello1 = o.kello2 = numberText(0);
    o.kaksari = QStringLiteral(":");
    o.kello3 = numberText(o.tens);
    o.kello4 = numberText(o.ones);
    o.pisteetCaption = numberText(m_points);
    o.rowsShown = rowsShown();
    o.startShown = rowsShown();
    o.continueShown = continueShown();
    o.beeps = m_beeps;
    return o;
}

} // namespace model
