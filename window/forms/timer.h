#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

namespace forms {

// A timer that ticks once for every interval that has passed since it was
// enabled, the first tick one interval after it is enabled. It keeps to the
// monotonic clock, not to the event loop: after a stall (the process
// stopped, a flood of events, a slow paint) the ticks that fell due meanwhile
// come at once, one after another, so that ten ticks always mean ten
// intervals. The monotonic clock stands still while the machine sleeps, so a
// suspension is not counted.
class Timer : public QObject
{
    Q_OBJECT

public:
    Timer(QObject *parent, int intervalMs);

    bool isEnabled() const { return m_enabled; }
    // Enabling a running timer leaves its count alone.
    void setEnabled(bool enabled);

    int interval() const { return m_interval; }

    // For tests: a new interval, counted from now while the timer runs.
    void setInterval(int intervalMs);

    // For tests: delivers a tick at once, as if the interval had just run
    // out, but only while the timer is enabled, so that a test can play a
    // game without waiting.
    void tickNow();

Q_SIGNALS:
    void tick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void restart();
    void waitForNextTick();

    QBasicTimer m_timer;
    QElapsedTimer m_sinceStart; // since the count began
    qint64 m_ticked = 0;        // ticks delivered since then
    // Counts the starts of the count, so that the ticks that are due stop
    // coming when a tick's handler disables the timer or starts it anew.
    quint64 m_starts = 0;
    int m_interval;
    bool m_enabled = false;
};

} // namespace forms
