// Closing the window ends the program at once, in any state of a game:
// the event loop returns 0, nothing of the game runs on the way out, and
// no beep sounds, not even those of the game's end still to come. The window is closed the way a window manager closes
// it: the platform's close request for the window.

#include "window/frmkf.h"

#include "rules.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestClosing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
};

void TestClosing::closingEndsTheProgram_data()
{
    QTest::addColumn<QString>("keys");    // struck before the close
    QTest::addColumn<int>("secondsLeft"); // the clock is ticked down to this

    QTest::newRow("ready") << QString() << design::gameSeconds;
    QTest::newRow("waiting for orange") << QStringLiteral("s") << design::gameSeconds;
    QTest::newRow("waiting for yellow, clock running") << QStringLiteral("st") << 9;
    QTest::newRow("one second left") << QStringLiteral("sts") << 1;
    // The first of the five end beeps has sounded, four are to come.
    QTest::newRow("game over") << QStringLiteral("st") << 0;
}

void TestClosing::closingEndsTheProgram()
{
    QFETCH(QString, keys);
    QFETCH(int, secondsLeft);

    // Declared before the window, so that they outlive its connections.
    int beeps = 0;
    bool closed = false;
    Frmkf form;
    connect(&form, &Frmkf::beeped, &form, [&beeps] { ++beeps; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (const QChar key : keys)
        QTest::sendKeyEvent(QTest::Click, form.windowHandle(), Qt::Key_unknown, QString(key), Qt::NoModifier);
    while (form.Timer1->isEnabled() && form.tens * 10 + form.ones > secondsLeft)
        form.Timer1->tickNow();
    QCOMPARE(form.tens * 10 + form.ones, secondsLeft);
    QCOMPARE(form.Timer1->isEnabled(), !keys.isEmpty() && secondsLeft > 0);
    const int beepsBefore = secondsLeft == 0 ? 1 : 0;
    QCOMPARE(beeps, beepsBefore);
    const qint16 points = form.points;
    const QString score = form.Lblpisteet->caption();
    const QString seconds = form.Lblkello3->caption() + form.Lblkello4->caption();

    QTimer::singleShot(0, &form, [&] { closed = form.windowHandle()->close(); });
    // Should the close not end the event loop, the clock (still on its real
    // 1000 ms) would end the game and beep meanwhile; stop waiting after 3 s.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    watchdog.start(3000);
    const int status = QApplication::exec();
    watchdog.stop();

    QCOMPARE(status, 0);
    QVERIFY(closed);
    QVERIFY(!form.isVisible());
    QCOMPARE(beeps, beepsBefore);
    // Nor do the end beeps come later, should the program run on.
    QTest::qWait(2 * form.beepGap());
    QCOMPARE(beeps, beepsBefore);
    // Nothing ran at closing.
    QCOMPARE(form.points, points);
    QCOMPARE(form.Lblpisteet->caption(), score);
    QCOMPARE(form.Lblkello3->caption() + form.Lblkello4->caption(), seconds);
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
