#pragma once

#include "gamemodel.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <random>

class Frmkf;

namespace model {

// One thing a keyboard, a mouse or a window manager can do to the window.
struct Event {
    enum Kind : std::uint8_t {
        Key,        // a character key, code 0 to 255, pressed and released
        AutoRepeat, // a character key held down: `count` repeated presses, then the release
        Release,    // a stray release of a character key
        Text,       // one key event carrying `count` characters (packed in `code`, a byte each)
        NonLatin1,  // a character outside Latin-1 (`code` indexes nonLatin1Texts())
        NoText,     // a key without text: shift, arrows, function keys (`code` indexes noTextKeys())
        Tab,
        Backtab, // Shift+Tab; `code` 1 when the platform sends a tab as its text
        Click,   // press and release of `button` at `pos`
        DoubleClick,
        Drag,      // left press at `pos`, release at `pos2`
        HeldClick, // left press at `pos`, then the key `code` (or, with `count` 0, a tick), then release at `pos2`
        Tick,      // the clock's timer runs out
        Resize,    // the window is resized to `size`
        Maximise,
        Restore,
        Reactivate, // another window takes the activation, then gives it back
    };

    Kind kind = Tick;
    int code = 0;
    int count = 1;
    int modifiers = 0; // Qt::KeyboardModifiers
    int button = 0;    // Qt::MouseButton
    QPoint pos;
    QPoint pos2;
    QSize size;
};

struct NoTextKey {
    int key; // Qt::Key
    const char *name;
};

const QList<QString> &nonLatin1Texts();
const QList<NoTextKey> &noTextKeys();

// The Qt key and modifiers that a keyboard sends with the character `code`.
struct KeyStroke {
    int key;
    int modifiers;
};
KeyStroke keyStrokeFor(int code);

// The Latin-1 codes, one per character, that `text` delivers to a catcher.
QList<int> codesOf(const QString &text);

// Where each control sits and what clicking it means, in stacking order
// (later entries lie on top). Places never change while the program runs.
struct Layout {
    enum class Role { YellowKey, OrangeKey, Continue, StartHint, Other };
    struct Control {
        QString name;
        QRect rect;
        Role role;
        int index; // for the character keys
    };

    // The design's boxes, stacked as the window stacks its controls: which
    // of two overlapping boxes lies on top is the window's own choice.
    explicit Layout(const Frmkf &form);

    // The control a click at `pos` lands on, as the model sees the window
    // (hidden controls let the click through); nullptr for the window itself.
    const Control *landing(QPoint pos, const Game &game) const;
    // The control drawn at `pos` when everything is shown (for descriptions).
    const Control *designAt(QPoint pos) const;

    QList<Control> controls;
};

QString describe(const Event &event, const Layout &layout);

// Draws events at random, in the manner of a few kinds of player, looking at
// the model's state to keep the games going: a chaotic player who sends
// anything, a skilled one who mostly strikes the right key, and now and then
// a marathon in which the score reaches its limit before the clock ends.
// Two corners that free play reaches only by luck are aimed at: many games
// of the first two players open with a few clicks on the other row's target,
// which are refused, and the skilled player's first strike often comes while
// the mouse button is down on a character key or the start hint, which the
// strike hides.
class Generator
{
public:
    Generator(std::uint64_t seed, const Layout &layout);

    Event next(const Game &game, QSize windowSize, qint64 eventsSoFar);

    int marathons() const { return m_marathons; }

private:
    enum class Player { Chaotic, Skilled, Marathon };

    int below(int n) { return int(m_rng() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

    int characterCode(const Game &game);
    Event keyEvent(const Game &game);
    Event anyEvent(const Game &game, QSize windowSize);
    Event clickOn(const Game &game, QSize windowSize, bool aimAtControls);
    int rowKeyIndex(const Game &game);
    QRect rowKeyRect(Layout::Role row, int index) const;
    QPoint pointIn(const QRect &rect, QSize windowSize);
    int strikeCode(qint16 target);
    void choosePlayer(qint64 eventsSoFar);
    Event refusedChoice(const Game &game, QSize windowSize);
    Event strikeWhilePressed(const Game &game, QSize windowSize);

    std::mt19937_64 m_rng;
    const Layout &m_layout;
    Player m_player = Player::Chaotic;
    int m_refusalsLeft = 0;              // clicks on the other row's target still to open this game
    State m_lastState = State::GameOver; // so the first game chooses a player
    qint64 m_nextMarathonAt;
    int m_marathons = 0;
};

} // namespace model
