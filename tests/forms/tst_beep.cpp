// The window's beep: beeps asked for in a row sound one gap apart, the first
// at once and the rest after the caller has returned, also one asked for as
// the last sounds, with a gap of the window's choice and with the default
// one; one asked for once the gap is over sounds at once; with no gap every
// beep sounds as it is asked for; and closing the window drops those still
// to come.

#include "window/forms/form.h"

#include "rules.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

constexpr int gap = 100; // ms, shorter than the default to keep the tests short

class Window : public forms::Form
{
public:
    // defaultGap: the window keeps the gap that every window starts with.
    explicit Window(bool defaultGap = false)
    {
        if (!defaultGap)
            setBeepGap(gap);
    }

protected:
    void load() override {}
};

// The times at which the window's beeps sound, from the start of the watch.
class BeepWatch : public QObject
{
public:
    explicit BeepWatch(forms::Form *form)
    {
        m_clock.start();
        connect(form, &forms::Form::beeped, this, [this] { times.append(m_clock.nsecsElapsed()); });
    }

    QList<qint64> times; // ns

private:
    QElapsedTimer m_clock;
};

} // namespace

class TestBeep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beepsInARowSoundOneGapApart_data();
    void beepsInARowSoundOneGapApart();
    void beepAfterTheGapSoundsAtOnce();
    void noGapSoundsEveryBeepAtOnce();
    void closingDropsTheBeepsToCome();
};

void TestBeep::beepsInARowSoundOneGapApart_data()
{
    QTest::addColumn<bool>("defaultGap");
    QTest::addColumn<int>("expectedGap"); // ms

    QTest::newRow("the window's gap") << false << gap;
    // The default spaces the end's beeps for a sound server that plays the X bell.
    QTest::newRow("the default gap") << true << design::beepGapMs;
}

void TestBeep::beepsInARowSoundOneGapApart()
{
    QFETCH(bool, defaultGap);
    QFETCH(int, expectedGap);

    Window window(defaultGap);
    QCOMPARE(window.beepGap(), expectedGap);
    BeepWatch watch(&window);
    QObject context; // the connection ends with this function, before the window
    connect(&window, &forms::Form::beeped, &context, [&] {
        if (watch.times.size() == 3)
            window.beep();
    });

    window.beep();
    window.beep();
    window.beep();
    QCOMPARE(watch.times.size(), 1);
    QTRY_COMPARE(watch.times.size(), 4);
    // Qt keeps timers to the millisecond: a gap may come short by less than one.
    const qint64 shortestGap = (expectedGap - 1) * 1'000'000LL;
    for (qsizetype i = 1; i < watch.times.size(); ++i) {
        QVERIFY2(watch.times[i] - watch.times[i - 1] >= shortestGap,
                 qPrintable(QStringLiteral("beeps at %1 ns and %2 ns").arg(watch.times[i - 1]).arg(watch.times[i])));
    }
    QTest::qWait(3 * expectedGap);
    QCOMPARE(watch.times.size(), 4);
}

void TestBeep::beepAfterTheGapSoundsAtOnce()
{
    Window window;
    BeepWatch watch(&window);
    window.beep();
    QTest::qWait(3 * gap);
    window.beep();
    QCOMPARE(watch.times.size(), 2);
}

void TestBeep::noGapSoundsEveryBeepAtOnce()
{
    Window window;
    window.setBeepGap(0);
    BeepWatch watch(&window);
    for (int i = 0; i < 3; ++i)
        window.beep();
    QCOMPARE(watch.times.size(), 3);
    QTest::qWait(2 * gap);
    QCOMPARE(watch.times.size(), 3);
}

void TestBeep::closingDropsTheBeepsToCome()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BeepWatch watch(&window);
    for (int i = 0; i < 5; ++i)
        window.beep();
    window.close();
    // Shown again, the window beeps at once: no gap runs on either.
    window.show();
    window.beep();
    QCOMPARE(watch.times.size(), 2);
    QTest::qWait(3 * gap);
    QCOMPARE(watch.times.size(), 2);
}

QTEST_MAIN(TestBeep)
#include "tst_beep.moc"
