// The countdown of a game, its end and "Continue". Ticks come through the
// timer's tickNow(), which ticks only while the timer is enabled, as the real
// one does; one test lets the real timer tick once. The five beeps of the
// end sound one gap apart, the first in the tick that ends the game.

#include "window/forms/text.h"
#include "window/frmkf.h"

#include "gamewindow.h"
#include "rowcharacters.h"
#include "rules.h"

#include "forms/labelmouse.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace gamewindow;

namespace {

QStringList clockShowing(int tens, int ones)
{
    return {QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(":"), forms::numberText(qint16(tens)),
            forms::numberText(qint16(ones))};
}

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countdown_data();
    void countdown();
    void gameEnd();
    void endBeepsSoundApart();
    void continueStartsTheNextGame();
    void realTimerTicks();

private:
    std::unique_ptr<Frmkf> form;
};

void TestClock::init()
{
    QVERIFY(gamewindow::open(form));
}

void TestClock::cleanup()
{
    form.reset();
}

void TestClock::countdown_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("tens");
    QTest::addColumn<int>("ones");

    const int table[][3] = {
        {0, 1, 5}, {1, 1, 4}, {2, 1, 3}, {3, 1, 2},  {4, 1, 1},  {5, 1, 0},  {6, 0, 9}, // the borrow
        {7, 0, 8}, {8, 0, 7}, {9, 0, 6}, {10, 0, 5}, {11, 0, 4}, {12, 0, 3}, {13, 0, 2}, {14, 0, 1}, {15, 0, 0},
    };
    for (const auto &[ticks, tens, ones] : table)
        QTest::addRow("after %d ticks", ticks) << ticks << tens << ones;
}

void TestClock::countdown()
{
    QFETCH(int, ticks);
    QFETCH(int, tens);
    QFETCH(int, ones);
    QSignalSpy beeps(form.get(), &forms::Form::beeped);

    strike(*form, 's');
    QCOMPARE(clock(*form), clockShowing(1, 5)); // the first hit does not move it
    tick(*form, ticks);

    QCOMPARE(clock(*form), clockShowing(tens, ones));
    QCOMPARE(form->tens, qint16(tens));
    QCOMPARE(form->ones, qint16(ones));
    const bool over = ticks == 15;
    QCOMPARE(form->Timer1->isEnabled(), !over);
    QCOMPARE(form->Lbljatka->isVisible(), over);
    // The first beep sounds in the tick that ends the game.
    QCOMPARE(beeps.size(), over ? 1 : 0);
    // Every tick that leaves time enables Pic1 again, and the input stays on Pic2.
    QCOMPARE(form->Pic1->isEnabled(), ticks > 0 && !over);
    QCOMPARE(form->Pic2->holdsInput(), !over);
}

void TestClock::gameEnd()
{
    QSignalSpy beeps(form.get(), &forms::Form::beeped);
    QSignalSpy ticks(form->Timer1, &forms::Timer::tick);
    // What the window shows while peliloppu beeps. The connection ends with
    // this function, before the list it fills.
    QList<QStringList> atBeep;
    QObject context;
    connect(form.get(), &forms::Form::beeped, &context, [&] {
        atBeep.append(
            clock(*form) << QString::number(form->Timer1->isEnabled()) << QString::number(form->Pic1->isEnabled())
                         << QString::number(form->Pic2->isEnabled()) << QString::number(form->Lbljatka->isVisible()));
    });

    // Yellow and orange once a second.
    for (int second = 1; second <= design::gameSeconds; ++second) {
        strike(*form, 's');
        strike(*form, 't');
        QCOMPARE(beeps.size(), 0);
        tick(*form);
    }
    QCOMPARE(ticks.size(), design::gameSeconds);

    QCOMPARE(beeps.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(beeps.size(), design::beepsAtEnd, 5000);
    const QStringList ended = clockShowing(0, 0)
        << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("1");
    QCOMPARE(atBeep, QList<QStringList>(design::beepsAtEnd, ended));

    QCOMPARE(form->points, qint16(30));
    QCOMPARE(form->Lblpisteet->caption(), QStringLiteral(" 30"));
    QVERIFY(!form->Timer1->isEnabled());
    QVERIFY(!form->Pic1->isEnabled());
    QVERIFY(!form->Pic2->isEnabled());
    QVERIFY(form->Pic1->isVisible() && form->Pic2->isVisible());
    QCOMPARE(form->focusWidget(), form.get());
    QVERIFY(form->Lbljatka->isVisible());
    QCOMPARE(rowKeysShown(*form), 0);
    QVERIFY(!form->Lblstart->isVisible());

    // No tick comes any more, and keys reach no handler.
    const qint16 pressed = form->pressed;
    tick(*form);
    for (const char key : {'s', 't', '\t', 'x'})
        strike(*form, key);
    QCOMPARE(ticks.size(), design::gameSeconds);
    QCOMPARE(clock(*form), clockShowing(0, 0));
    QCOMPARE(form->points, qint16(30));
    QCOMPARE(form->Lblpisteet->caption(), QStringLiteral(" 30"));
    QCOMPARE(form->pressed, pressed);
    QCOMPARE(form->focusWidget(), form.get());
    QCOMPARE(beeps.size(), design::beepsAtEnd);
}

// The four beeps after the first come one gap apart, after peliloppu has
// returned. Neither "Continue" nor the keys of the next game cut them short,
// and they change nothing of the game.
void TestClock::endBeepsSoundApart()
{
    QCOMPARE(form->beepGap(), design::beepGapMs);
    // The next game's clock ticks only when told to.
    form->Timer1->setInterval(std::numeric_limits<int>::max());
    QElapsedTimer sinceEnd;
    QList<qint64> beepTimes; // ns
    QObject context;         // the connection ends with this function, before the list
    connect(form.get(), &forms::Form::beeped, &context, [&] { beepTimes.append(sinceEnd.nsecsElapsed()); });

    strike(*form, 's');
    tick(*form, design::gameSeconds - 1);
    sinceEnd.start();
    tick(*form);
    QCOMPARE(beepTimes.size(), 1);
    labelmouse::click(form->Lbljatka);
    QVERIFY(!form->Lbljatka->isVisible());
    strike(*form, 's');
    QVERIFY(form->Timer1->isEnabled());
    QCOMPARE(form->points, qint16(1));

    QTRY_COMPARE_WITH_TIMEOUT(beepTimes.size(), design::beepsAtEnd, 5000);
    // Qt keeps timers to the millisecond: a gap may come short by less than one.
    constexpr qint64 shortestGap = (design::beepGapMs - 1) * 1'000'000LL;
    for (qsizetype i = 1; i < beepTimes.size(); ++i)
        QVERIFY2(beepTimes[i] - beepTimes[i - 1] >= shortestGap,
                 qPrintable(QStringLiteral("beeps at %1 ns and %2 ns").arg(beepTimes[i - 1]).arg(beepTimes[i])));
    QTest::qWait(2 * design::beepGapMs);
    QCOMPARE(beepTimes.size(), design::beepsAtEnd);
    QCOMPARE(form->points, qint16(1));
    QCOMPARE(clock(*form), clockShowing(1, 5));
}

void TestClock::continueStartsTheNextGame()
{
    labelmouse::click((*form->Label1)[qint16(design::rowIndex('A'))]);
    labelmouse::click((*form->Label2)[qint16(design::rowIndex('5'))]);
    strike(*form, 'a');
    strike(*form, '5');
    tick(*form, design::gameSeconds);
    QVERIFY(form->Lbljatka->isVisible());

    labelmouse::click(form->Lbljatka);

    QVERIFY(!form->Lbljatka->isVisible());
    QVERIFY(form->Lblstart->isVisible());
    QCOMPARE(rowKeysShown(*form), 78);
    QCOMPARE(clock(*form), clockShowing(1, 5));
    QCOMPARE(form->points, qint16(0));
    QCOMPARE(form->Lblpisteet->caption(), QStringLiteral(" 0"));
    QVERIFY(form->Pic1->isEnabled() && form->Pic2->isEnabled());
    QVERIFY(form->Pic1->holdsInput());
    // The targets stay; the clock waits for the first yellow hit.
    QCOMPARE(form->chosen, qint16('A'));
    QCOMPARE(form->chosen2, qint16('5'));
    QCOMPARE(form->Lblchosen->caption(), QStringLiteral("A"));
    QCOMPARE(form->Lblchosen2->caption(), QStringLiteral("5"));
    QVERIFY(!form->Timer1->isEnabled());
    tick(*form);
    QCOMPARE(clock(*form), clockShowing(1, 5));

    strike(*form, 's'); // last game's default target counts no more
    QVERIFY(!form->Timer1->isEnabled());
    strike(*form, 'a');
    QVERIFY(form->Timer1->isEnabled());
    QCOMPARE(form->points, qint16(1));
    tick(*form);
    QCOMPARE(clock(*form), clockShowing(1, 4));
    strike(*form, '5');
    QCOMPARE(form->points, qint16(2));
}

// The real timer, once: after the first yellow hit a tick arrives by itself
// and counts one second.
void TestClock::realTimerTicks()
{
    QSignalSpy ticks(form->Timer1, &forms::Timer::tick);
    strike(*form, 's');
    QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 1, 5000);
    QCOMPARE(clock(*form), clockShowing(1, 4));
    QVERIFY(form->Timer1->isEnabled());
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
