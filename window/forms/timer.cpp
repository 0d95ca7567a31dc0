/*
 * Drives tick() from a QBasicTimer, with m_enabled holding what the caller asked for and restart()
 * turning it into a running or stopped count.
 */
#include "timer.h"

#include <QTimerEvent>

namespace forms {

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
    if (enabled)
        restart();
    else
        m_timer.stop();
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
    if (m_interval > 0)
        m_timer.start(m_interval, Qt::PreciseTimer, this);
    else
        m_timer.stop();
}

void Timer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Q_EMIT tick();
}

} // namespace forms
