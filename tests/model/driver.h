#pragma once

#include "events.h"
#include "gamemodel.h"

#include <QDeadlineTimer>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class Frmkf;
class QWidget;

namespace model {

// Plays events on a real window (the offscreen platform's) and on the model
// side by side. Keys and clicks go in through the window system's entry, as
// the platform delivers them, so Qt picks the receiving widget itself: the
// holder of the keyboard input for keys, the widget under the pointer for
// clicks.
class Driver
{
public:
    Driver();
    ~Driver();
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // Sends the event to both and returns what differs afterwards (empty
    // when window and model agree).
    QStringList apply(const Event &event);
    QStringList compare() const;

    // The window's size on the screen, which may be smaller than asked for.
    QSize windowSize() const;

    const Game &game() const { return m_game; }
    const Frmkf &form() const { return *m_form; }
    const Layout &layout() const { return *m_layout; }

private:
    void pressKey(int key, int modifiers, const QString &text, bool autoRepeat);
    void releaseKey(int key, int modifiers, const QString &text, bool autoRepeat);
    void typeText(const QString &text, int key, int modifiers);
    void clickAt(QPoint pos);
    bool insideWindow(QPoint pos) const;

    std::unique_ptr<Frmkf> m_form;
    std::unique_ptr<QWidget> m_otherWindow; // takes the activation from the form
    std::unique_ptr<Layout> m_layout;
    Game m_game;
    int m_beeps = 0;
};

struct Failure {
    qsizetype after = -1; // index of the event after which they differ; -1: none
    QStringList differences;
};

// Replays events on a fresh window and model, stopping at the first difference.
Failure replay(const QList<Event> &events);

struct ShrinkOptions {
    std::function<void(qsizetype)> progress;           // hears of each shorter failing sequence
    bool *reproducible = nullptr;                      // set to whether a fresh window fails at all
    QDeadlineTimer deadline = QDeadlineTimer::Forever; // then the shortest found so far
};

// The shortest sequence of events found, by delta debugging, that still
// makes window and model differ.
QList<Event> shrink(QList<Event> failing, const ShrinkOptions &options = {});

} // namespace model
