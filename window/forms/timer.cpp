#include "timer.h"

#include <QTimerEvent>

namespace forms {

namespace {

constexpr qint64 nsPerMs = 1'000'000;

// The longest the timer waits at a time. A wait that a stop of the process
// (SIGSTOP) breaks off goes on after SIGCONT for the time that it still had,
// as the kernel restarts ppoll(), which Qt 6.8 waits in: with a whole
// interval's wait the ticks that fell due during the stop would come up to
// an interval late.
constexpr qint64 longestWaitNs = 100 * nsPerMs;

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
    // Restarting before the signal lets a slot that disables the timer have the last word.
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
    const qint64 waitNs = qBound<qint64>(0, dueNs - m_sinceStart.nsecsElapsed(), longestWaitNs);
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
    while (m_ticked < due) { // none where only a wait ran out
        ++m_ticked;
        Q_EMIT tick();
        if (m_starts != start)
            return; // disabled, or started anew, by the tick's handler
    }
    waitForNextTick();
}

} // namespace forms
