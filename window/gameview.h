#pragma once

#include "window/frmkf.h"

#include <QChar>

// How a game stands, read from the window's state fields alone: never from
// a caption or from what is shown. The game logic neither knows nor calls it.
class GameView
{
public:
    enum class Stage {
        Ready,   // before the first yellow strike of a game
        Running, // the clock counts down
        Over,    // the clock is at zero, until "Continue"
    };

    static constexpr int gameSeconds = 10 * Frmkf::startTens + Frmkf::startOnes;

    explicit GameView(const Frmkf &form)
        : m_form(form)
    {
    }

    int secondsLeft() const { return 10 * m_form.tens + m_form.ones; }
    int score() const { return m_form.points; }
    QChar yellowTarget() const { return QChar(char16_t(m_form.chosen)); }
    QChar orangeTarget() const { return QChar(char16_t(m_form.chosen2)); }

    // The first yellow strike scores a point, and the score never falls back
    // to 0 within a game: a full clock with no point is a game not started.
    Stage stage() const
    {
        if (secondsLeft() == 0)
            return Stage::Over;
        return secondsLeft() == gameSeconds && score() == 0 ? Stage::Ready : Stage::Running;
    }

private:
    const Frmkf &m_form;
};
