#pragma once

#include <QBasicTimer>
#include <QObject>

namespace forms {

// A timer that ticks every interval while it is enabled, the first tick one
// interval after it is enabled. It keeps to the millisecond (a precise timer):
// a coarse one drifts by up to 5% a tick.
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

    QBasicTimer m_timer;
    int m_interval;
    bool m_enabled = false;
};

} // namespace forms
