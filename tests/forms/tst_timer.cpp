// The timer: the first tick one interval after it is enabled, or after it
// is started again, and none while it is disabled; re-enabling a running
// timer leaves its count alone; and the ticks keep to the millisecond.
// Times are only ever checked from below: a tick never comes early, so a
// slow machine can only make a tick later, never fail a check.

#include "window/forms/timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using forms::Timer;

namespace {

// Not a multiple of 25 ms: a coarse timer moves each timeout to a multiple
// of 25 ms within 5% of the interval, here 5 ms early on every tick.
constexpr int interval = 130; // ms
// Qt keeps timers to the millisecond: a tick may come short by less than one.
constexpr qint64 slack = 1'000'000; // ns

constexpr qint64 nanoseconds(qint64 milliseconds)
{
    return milliseconds * 1'000'000;
}

// A timer enabled as its clock starts, with its ticks counted.
struct Running {
    QObject parent;
    Timer timer{&parent, interval};
    QSignalSpy ticks{&timer, &Timer::tick};
    QElapsedTimer sinceStart;

    Running()
    {
        sinceStart.start();
        timer.setEnabled(true);
    }
};

// Restarts of a running timer, each of which counts the interval anew.
enum class Restart { None, DisabledAndEnabled, TickNow, NewInterval };

} // namespace

Q_DECLARE_METATYPE(Restart)

class TestTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTickOneIntervalLater_data();
    void firstTickOneIntervalLater();
    void enablingARunningTimerKeepsItsCount();
    void noTickWhileDisabled();
    void ticksKeepToTheMillisecond();
};

void TestTimer::firstTickOneIntervalLater_data()
{
    QTest::addColumn<Restart>("restart");
    QTest::newRow("enabled") << Restart::None;
    QTest::newRow("disabled and enabled again") << Restart::DisabledAndEnabled;
    QTest::newRow("ticked at once") << Restart::TickNow;
    QTest::newRow("given a new interval") << Restart::NewInterval;
}

// A restart comes half an interval after the timer was enabled: a count
// that went on from the first start would tick half an interval later.
void TestTimer::firstTickOneIntervalLater()
{
    QFETCH(Restart, restart);

    Running running;
    if (restart != Restart::None) {
        QTest::qWait(interval / 2);
        running.ticks.clear(); // a tick that a slow wait let through
        running.sinceStart.start();
        switch (restart) {
        case Restart::None:
            break;
        case Restart::DisabledAndEnabled:
            running.timer.setEnabled(false);
            running.timer.setEnabled(true);
            break;
        case Restart::TickNow:
            running.timer.tickNow();
            QCOMPARE(running.ticks.size(), 1);
            break;
        case Restart::NewInterval:
            running.timer.setInterval(interval);
            break;
        }
        running.ticks.clear();
    }
    QVERIFY(running.ticks.wait());
    QVERIFY2(running.sinceStart.nsecsElapsed() >= nanoseconds(interval) - slack,
             qPrintable(QStringLiteral("the tick came %1 ns after the start").arg(running.sinceStart.nsecsElapsed())));
}

// As the game does at every strike, faster than the timer ticks.
void TestTimer::enablingARunningTimerKeepsItsCount()
{
    Running running;
    while (running.ticks.isEmpty() && running.sinceStart.elapsed() < 50 * interval) {
        QTest::qWait(interval / 10);
        running.timer.setEnabled(true);
    }
    QCOMPARE(running.ticks.size(), 1);
    QVERIFY(running.sinceStart.nsecsElapsed() >= nanoseconds(interval) - slack);
}

void TestTimer::noTickWhileDisabled()
{
    QObject parent;
    Timer timer(&parent, interval);
    QSignalSpy ticks(&timer, &Timer::tick);
    timer.tickNow();
    timer.setEnabled(true);
    timer.setEnabled(false);
    timer.tickNow();
    timer.setInterval(interval / 2);
    QVERIFY(!timer.isEnabled());
    QTest::qWait(3 * interval);
    QCOMPARE(ticks.size(), 0);
}

// The k-th tick comes no earlier than k intervals after the start: the
// ticks do not drift early, as a coarse timer's do.
void TestTimer::ticksKeepToTheMillisecond()
{
    constexpr int count = 8;
    Running running;
    QCOMPARE(running.timer.interval(), interval);
    QList<qint64> tickTimes; // ns
    QObject context;         // the connection ends with this function, before the list
    connect(&running.timer, &Timer::tick, &context, [&] { tickTimes.append(running.sinceStart.nsecsElapsed()); });
    QTRY_COMPARE_WITH_TIMEOUT(tickTimes.size(), count, 20 * count * interval);
    for (int k = 1; k <= count; ++k) {
        QVERIFY2(tickTimes[k - 1] >= nanoseconds(k * interval) - slack,
                 qPrintable(QStringLiteral("tick %1 came %2 ns after the start").arg(k).arg(tickTimes[k - 1])));
    }
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
