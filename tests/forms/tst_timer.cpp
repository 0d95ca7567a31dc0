// The timer: the first tick one interval after it is enabled, or after it
// is started again, and none while it is disabled; re-enabling a running
// timer leaves its count alone; the ticks keep to the millisecond; and a
// stall of the event loop is made up as soon as it ends.
// Times are only ever checked from below: a tick never comes early, so a
// slow machine can only make a tick later, never fail a check.

#include "window/forms/timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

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

// What a tick's handler does to its own timer, as the game's last tick does.
enum class InTick { Nothing, Disable, DisableAndEnable };

// Blocks the event loop, as a stopped process or a flood of events does.
void stall(qint64 milliseconds)
{
    QElapsedTimer stalled;
    stalled.start();
    while (!stalled.hasExpired(milliseconds))
        QThread::msleep(1);
}

} // namespace

Q_DECLARE_METATYPE(Restart)
Q_DECLARE_METATYPE(InTick)

class TestTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTickOneIntervalLater_data();
    void firstTickOneIntervalLater();
    void enablingARunningTimerKeepsItsCount();
    void noTickWhileDisabled();
    void ticksKeepToTheMillisecond();
    void stallIsMadeUpAtOnce_data();
    void stallIsMadeUpAtOnce();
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

void TestTimer::stallIsMadeUpAtOnce_data()
{
    QTest::addColumn<int>("stalledIntervals"); // and a half more
    QTest::addColumn<InTick>("inTick");
    QTest::addColumn<int>("handledTick"); // the tick at which the handler acts
    QTest::addColumn<int>("ticksAfterStall");

    QTest::newRow("shorter than an interval") << 0 << InTick::Nothing << 0 << 0;
    QTest::newRow("one interval") << 1 << InTick::Nothing << 0 << 1;
    QTest::newRow("four intervals") << 4 << InTick::Nothing << 0 << 4;
    // The game's end: its tick disables the timer, and the ticks that are
    // still due do not come.
    QTest::newRow("disabled by the second of four") << 4 << InTick::Disable << 2 << 2;
    QTest::newRow("disabled by the last due") << 4 << InTick::Disable << 4 << 4;
    // Started anew by a tick: the count begins at that tick.
    QTest::newRow("started anew by the first of four") << 4 << InTick::DisableAndEnable << 1 << 1;
}

// The ticks that fell due during a stall come in the first pass of the event
// loop after it: as many as whole intervals have passed, none ahead of time,
// and the count goes on from the start, not from the end of the stall.
void TestTimer::stallIsMadeUpAtOnce()
{
    QFETCH(int, stalledIntervals);
    QFETCH(InTick, inTick);
    QFETCH(int, handledTick);
    QFETCH(int, ticksAfterStall);

    Running running;
    QList<qint64> tickTimes; // ns since the count began
    QObject context;         // the connection ends with this function, before the list
    connect(&running.timer, &Timer::tick, &context, [&] {
        tickTimes.append(running.sinceStart.nsecsElapsed());
        if (tickTimes.size() != handledTick)
            return;
        if (inTick != InTick::Nothing)
            running.timer.setEnabled(false);
        if (inTick == InTick::DisableAndEnable)
            running.timer.setEnabled(true);
    });

    stall(stalledIntervals * interval + interval / 2);
    const qint64 beforePass = running.sinceStart.nsecsElapsed();
    QCoreApplication::processEvents();
    const qint64 afterPass = running.sinceStart.nsecsElapsed();
    // Every tick due before the pass came in it, and none that fell due only
    // after it; a slow machine moves both bounds alike. A handler that
    // disables the timer or starts it anew ends the ticks of the pass.
    const qsizetype dueBefore = qsizetype(beforePass / nanoseconds(interval));
    const qsizetype dueAfter = qsizetype(afterPass / nanoseconds(interval));
    QVERIFY2(dueBefore >= ticksAfterStall, "the stall was shorter than asked");
    const bool handled = inTick != InTick::Nothing;
    QVERIFY2(handled ? tickTimes.size() == ticksAfterStall
                     : tickTimes.size() >= dueBefore && tickTimes.size() <= dueAfter,
             qPrintable(QStringLiteral("%1 ticks came in the pass after a stall of %2 ns, %3 due")
                            .arg(tickTimes.size())
                            .arg(beforePass)
                            .arg(dueBefore)));
    const qsizetype lastDue = tickTimes.size();

    // Then the next tick, where the timer still runs, one interval after
    // the last that fell due: counted from the start, or from the handler
    // that started it anew.
    if (inTick == InTick::Disable) {
        QTest::qWait(3 * interval);
        QCOMPARE(tickTimes.size(), lastDue);
        QVERIFY(!running.timer.isEnabled());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(tickTimes.size(), lastDue + 1, 20 * interval);
    const qint64 next = tickTimes.constLast();
    if (inTick == InTick::DisableAndEnable) {
        const qint64 handledAt = tickTimes[handledTick - 1];
        QVERIFY2(next - handledAt >= nanoseconds(interval) - slack,
                 qPrintable(QStringLiteral("the tick came %1 ns after the restart").arg(next - handledAt)));
    } else {
        QVERIFY2(next >= nanoseconds((lastDue + 1) * interval) - slack,
                 qPrintable(QStringLiteral("tick %1 came %2 ns after the start").arg(lastDue + 1).arg(next)));
    }
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
