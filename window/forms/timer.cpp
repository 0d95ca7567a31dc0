#include "timer.h"

#include <QTimerEvent>

namespace forms {

namespace {

constexpr qint64 nsPerMs = 1'000'000;

} // namespace

Timer::Timer(QObject *parent, int intervalMs)
    : QObject(parent)
    , m_interval(intervalMs)
{
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        restart();
    } else {
        ++m_starts;
        m_timer.stop();
    }
}

void Timer::setInterval(int intervalMs)
{
    m_interval = intervalMs;
    if (m_enabled)
        restart();
}

void Timer::tickNow()
{
    if (!m_enabled)
        return;
    restart();
    Q_EMIT tick();
}

void Timer::restart()
{
    ++m_starts;
    m_ticked = 0;
    m_sinceStart.start();
    waitForNextTick();
}

// The wait is taken anew from the start of the count at every tick: a
// periodic timer of the event loop would skip the intervals that a stall
// overran, and so lengthen the count by them.
void Timer::waitForNextTick()
{
    if (m_interval <= 0) {
        m_timer.stop();
        return;
    }
    const qint64 dueNs = (m_ticked + 1) * m_interval * nsPerMs;
    const qint64 waitNs = qMax<qint64>(0, dueNs - m_sinceStart.nsecsElapsed());
    // Rounded up: a tick never comes early.
    m_timer.start(int((waitNs + nsPerMs - 1) / nsPerMs), Qt::PreciseTimer, this);
}

void Timer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const quint64 start = m_starts;
    const qint64 due = m_sinceStart.nsecsElapsed() / (m_interval * nsPerMs);
    while (m_ticked < due) {
        ++m_ticked;
        Q_EMIT tick();
        if (m_starts != start)
            return; // disabled, or started anew, by the tick's handler
    }
    waitForNextTick();
}

} // namespace forms
