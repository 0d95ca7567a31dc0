// The built program keeps a game to 15 seconds of real time whatever holds
// it up: stopped for 5 s (SIGSTOP, then SIGCONT) while the game runs or
// across its end, or flooded with 20,000 keys. The times are the X server's:
// the first strike as the server stamped the key press, the first beep of
// the end as it stamped the bell.

#include "design.h"
#include "xvfbsession.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

const QString program = QStringLiteral(KEYFRENZY_PROGRAM);

constexpr qint64 gameLength = 15'000; // ms
// What the program's own handling of the first key and of the last tick
// may add, as the figures in bench/README.md show it: a few milliseconds.
constexpr qint64 lengthSlack = 10; // ms
// After a stall across the end, the beeps come as soon as the program runs.
constexpr qint64 endAfterResume = 300; // ms

// The first key of the yellow row, drawn in yellow until the first strike
// hides the rows.
constexpr QPoint firstYellowKey = design::Label1(0).center();
constexpr unsigned yellow = design::yellow & 0xFFFFFF;

// Waits until the server's clock shows the time.
void waitForServerTime(XvfbSession &session, qint64 time)
{
    for (qint64 now = session.serverTime(); now < time; now = session.serverTime())
        QThread::msleep(unsigned(qBound(qint64(1), time - now, qint64(20))));
}

QString describe(const QList<qint64> &bells, qint64 struck)
{
    QStringList after;
    for (const qint64 bell : bells)
        after << QString::number(bell - struck);
    return QStringLiteral("bells at %1 ms after the first strike").arg(after.join(QStringLiteral(", ")));
}

} // namespace

class TestGameLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stall_data();
    void stall();
    void keyFlood();

private:
    // Strikes the yellow target "s"; the server's time of the press.
    qint64 firstStrike();

    std::unique_ptr<XvfbSession> session;
};

void TestGameLength::init()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->startServer(), qPrintable(session->error()));
    QVERIFY2(session->startProgram(program), qPrintable(session->error()));
    // The game starts at a strike on a window that is drawn and waits, as a
    // player sees it, not at one that the start-up still holds up.
    QVERIFY2(!session->settledScreenshot().isNull(), qPrintable(session->error()));
    QThread::msleep(500);
}

void TestGameLength::cleanup()
{
    session.reset();
}

qint64 TestGameLength::firstStrike()
{
    if (!session->type(QStringLiteral("s")))
        return -1;
    const QList<qint64> presses = session->keyPresses(1, 5000);
    return presses.isEmpty() ? -1 : presses.constFirst();
}

void TestGameLength::stall_data()
{
    QTest::addColumn<qint64>("stopAt"); // ms after the first strike
    QTest::addColumn<qint64>("stoppedFor");

    QTest::newRow("beforeTheEnd") << qint64(5'500) << qint64(5'000);
    QTest::newRow("acrossTheEnd") << qint64(13'500) << qint64(5'000);
}

// The stop is counted as game time: the program is not told of it, and the
// clock makes it up when it runs again.
void TestGameLength::stall()
{
    QFETCH(qint64, stopAt);
    QFETCH(qint64, stoppedFor);

    const qint64 struck = firstStrike();
    QVERIFY2(struck >= 0, qPrintable(QStringLiteral("the first strike was not seen: %1").arg(session->error())));
    const pid_t pid = pid_t(session->program().processId());
    waitForServerTime(*session, struck + stopAt);
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    waitForServerTime(*session, struck + stopAt + stoppedFor);
    // Taken before the program runs again, so that no bell of its can come first.
    const qint64 resumed = session->serverTime();
    QCOMPARE(::kill(pid, SIGCONT), 0);

    const QList<qint64> bells = session->bells(5, 2 * int(gameLength));
    QVERIFY2(bells.size() == 5, qPrintable(QStringLiteral("%1 bells rang").arg(bells.size())));
    const qint64 length = bells.constFirst() - struck;
    qInfo("the game lasted %lld ms; the program ran again %lld ms after the first strike", length, resumed - struck);
    if (resumed - struck < gameLength) {
        QVERIFY2(qAbs(length - gameLength) <= lengthSlack,
                 qPrintable(QStringLiteral("the game lasted %1 ms, stopped for %2 ms from %3 ms; %4")
                                .arg(length)
                                .arg(stoppedFor)
                                .arg(stopAt)
                                .arg(describe(bells, struck))));
    } else {
        QVERIFY2(bells.constFirst() >= resumed && bells.constFirst() - resumed <= endAfterResume,
                 qPrintable(QStringLiteral("the end came %1 ms after the program ran again; %2")
                                .arg(bells.constFirst() - resumed)
                                .arg(describe(bells, struck))));
    }
}

// Hits in turn, all sent at once, at the start of the game: the program
// handles each, and the clock keeps its time.
void TestGameLength::keyFlood()
{
    constexpr int keys = 20'000;
    const qint64 struck = firstStrike();
    QVERIFY2(struck >= 0, qPrintable(QStringLiteral("the first strike was not seen: %1").arg(session->error())));
    // Once the game has taken the strike: sent with it, the strike would wait
    // while Qt reads the whole flood, and the clock would start that late.
    const QDeadlineTimer started(5000);
    unsigned rgb = yellow;
    while (session->pixel(firstYellowKey, &rgb) && rgb == yellow && !started.hasExpired())
        QThread::msleep(5);
    QVERIFY2(rgb != yellow, "the first strike did not start the game");
    QVERIFY2(session->typeBurst(QStringLiteral("ts").repeated(keys / 2)), qPrintable(session->error()));
    const qint64 typed = session->serverTime() - struck;
    QVERIFY2(typed < gameLength / 2,
             qPrintable(QStringLiteral("typing the keys took %1 ms, too long for a burst").arg(typed)));

    const QList<qint64> bells = session->bells(5, 2 * int(gameLength));
    QVERIFY2(bells.size() == 5, qPrintable(QStringLiteral("%1 bells rang").arg(bells.size())));
    QVERIFY2(session->keyPresses(keys + 1).size() == keys + 1,
             qPrintable(QStringLiteral("%1 of the keys were pressed").arg(session->keyPresses().size() - 1)));
    const qint64 length = bells.constFirst() - struck;
    qInfo("the game lasted %lld ms; the keys took %lld ms to type", length, typed);
    QVERIFY2(qAbs(length - gameLength) <= lengthSlack,
             qPrintable(QStringLiteral("the game lasted %1 ms with %2 keys typed in its first %3 ms; %4")
                            .arg(length)
                            .arg(keys)
                            .arg(typed)
                            .arg(describe(bells, struck))));
}

QTEST_GUILESS_MAIN(TestGameLength)
#include "tst_gamelength.moc"
