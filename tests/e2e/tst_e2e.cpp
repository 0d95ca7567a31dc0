// The built program played on a real X server, as a person plays it: real
// key events and pointer clicks, and screenshots checked against the design.
// Each test function runs on an X server of its own, so ctest runs them in
// parallel. The screenshots that the checks read are written to the output
// folder; start-window.png and game-over.png are the ones for people.

#include "checks.h"
#include "design.h"
#include "monotonicclock.h"
#include "pixelart.h"
#include "rules.h"
#include "xvfbsession.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cstdlib>
#include <memory>

using check::scoreShowing;

namespace {

// The problems found in a screenshot, the screenshot's path first; Qt Test
// cuts long messages, so only the first few problems are spelt out.
QString report(const QStringList &failures, const QString &screenshot)
{
    QStringList problems = failures;
    problems.removeAll(QString());
    if (problems.isEmpty())
        return {};
    constexpr qsizetype shown = 6;
    QStringList lines = {QStringLiteral("screenshot: %1 (pixels counted from its top left)").arg(screenshot)};
    lines += problems.mid(0, shown);
    if (problems.size() > shown)
        lines.append(QStringLiteral("... and %1 more").arg(problems.size() - shown));
    return lines.join(QLatin1Char('\n'));
}

// The centre of a control's box, where a player clicks it.
QPoint centre(const QRect &box)
{
    return box.topLeft() + QPoint(box.width() / 2, box.height() / 2);
}

// Both rows show the same characters.
QStringList rowsAlike(const QImage &shot)
{
    QStringList failures;
    for (int i = 0; i < design::rowLength; ++i) {
        failures << check::sameGlyph(shot, design::Label2(i).adjusted(1, 1, -1, -1), shot,
                                     design::Label1(i).adjusted(1, 1, -1, -1),
                                     QStringLiteral("Label2(%1) should show the character of Label1(%1)").arg(i));
    }
    return failures;
}

// The character rows and the start hint are gone.
QStringList rowsHidden(const QImage &shot)
{
    return {check::filled(shot, QStringLiteral("the character rows"), design::rows, design::black),
            check::filled(shot, QStringLiteral("Lblstart"), design::LblstartOwn, design::black)};
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startWindow();
    void targetChoice();
    void wholeGame();
    void bellwatchHearsBells();

private:
    QString save(const QImage &shot, const QString &name) const;

    QString program;
    QString bellwatch;
    QDir output;
    std::unique_ptr<XvfbSession> session;
};

void TestEndToEnd::initTestCase()
{
    program = qEnvironmentVariable("KEYFRENZY_PROGRAM");
    bellwatch = qEnvironmentVariable("KEYFRENZY_BELLWATCH");
    output.setPath(qEnvironmentVariable("KEYFRENZY_E2E_OUTPUT", QDir::currentPath()));
    QVERIFY2(QFile::exists(program), "KEYFRENZY_PROGRAM must name the built key-frenzy");
    QVERIFY2(QFile::exists(bellwatch), "KEYFRENZY_BELLWATCH must name the built bellwatch");
}

void TestEndToEnd::init()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->startServer(), qPrintable(session->error()));
    QVERIFY2(session->startProgram(program), qPrintable(session->error()));
    const QImage shot = session->waitFor(check::isPainted, 10000);
    QVERIFY2(!shot.isNull(), qPrintable(session->error()));
    QVERIFY2(
        check::isPainted(shot),
        qPrintable(QStringLiteral("the window on %1 showed nothing but one colour for 10 s").arg(session->display())));
}

void TestEndToEnd::cleanup()
{
    session.reset();
}

QString TestEndToEnd::save(const QImage &shot, const QString &name) const
{
    const QString path = output.absoluteFilePath(name);
    if (!shot.save(path))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

void TestEndToEnd::startWindow()
{
    const QImage shot = session->settledScreenshot();
    QVERIFY2(!shot.isNull(), qPrintable(session->error()));
    const QString path = save(shot, QStringLiteral("start-window.png"));
    QStringList failures;

    const QRect window = session->windowGeometry();
    const QSize screen = session->screenSize();
    if (window.size() != design::clientSize) {
        failures
            << QStringLiteral("the client area is %1x%2, expected 656x422").arg(window.width()).arg(window.height());
    }
    if (std::abs(2 * window.x() + window.width() - screen.width()) > 1
        || std::abs(2 * window.y() + window.height() - screen.height()) > 1) {
        failures << QStringLiteral("the window at (%1,%2) is not centred on the %3x%4 screen")
                        .arg(window.x())
                        .arg(window.y())
                        .arg(screen.width())
                        .arg(screen.height());
    }

    // The icon reaches the window system once the window is mapped, in every
    // size the install puts in the desktop's icon theme.
    const QList<QSize> carried = session->windowIconSizes();
    if (carried != design::iconSizes()) {
        QStringList seen;
        for (const QSize &size : carried)
            seen << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        failures << QStringLiteral("the window carries the icon sizes [%1]").arg(seen.join(QStringLiteral(", ")));
    }

    // Every caption: text in its colours on its background and nothing else,
    // its ink where its font and alignment put it, inside the border of a key.
    for (const design::Caption &caption : design::captionsAtStart()) {
        failures << check::textOn(shot, caption.name, caption.seen, caption.ink, caption.back, 1)
                 << check::captionPlaced(shot, caption);
    }
    failures << check::filled(shot, QStringLiteral("Pic1"), design::Pic1, design::black)
             << check::filled(shot, QStringLiteral("Pic2"), design::Pic2, design::black) << rowsAlike(shot)
             << check::filled(shot, QStringLiteral("Lbljatka (\"Continue\" must be hidden)"), design::Lbljatka,
                              design::black);

    // 00:15 and " 0": both minutes digits alike, the seconds digits unlike
    // them and each other, and the score the same glyphs as a " 0" digit.
    failures << check::same(shot, design::Lblkello2, shot.copy(design::Lblkello1),
                            QStringLiteral("Lblkello2 should show the \" 0\" of Lblkello1"));
    if (shot.copy(design::Lblkello3) == shot.copy(design::Lblkello1))
        failures << QStringLiteral("Lblkello3 shows the \" 0\" of Lblkello1: the clock should read 00:15");
    if (shot.copy(design::Lblkello4) == shot.copy(design::Lblkello1)
        || shot.copy(design::Lblkello4) == shot.copy(design::Lblkello3))
        failures << QStringLiteral("Lblkello4 shows the digit of Lblkello1 or Lblkello3: the clock should read 00:15");
    failures << check::same(shot, design::Lblpisteet, scoreShowing(shot, design::Lblkello1),
                            QStringLiteral("Lblpisteet should show \" 0\" as Lblkello1 does"));

    QImage background(shot.size(), QImage::Format_RGB32);
    background.fill(design::black);
    QList<QRect> boxes;
    for (const design::Control &control : design::controls())
        boxes.append(control.box);
    failures << check::sameExcept(shot, background, boxes,
                                  QStringLiteral("nothing but black may show outside the controls"));

    const QString problems = report(failures, path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestEndToEnd::targetChoice()
{
    const QImage start = session->settledScreenshot();
    QVERIFY2(!start.isNull(), qPrintable(session->error()));
    save(start, QStringLiteral("target-choice-0-start.png"));

    // Each refused click comes just before an accepted one: once the accepted
    // one shows, the refused one has been handled too.
    QVERIFY2(session->click(centre(design::Label1(design::rowIndex('T')))), qPrintable(session->error()));
    QVERIFY2(session->click(centre(design::Label2(design::rowIndex('A')))), qPrintable(session->error()));
    const QImage orangeA = session->waitFor(
        [&](const QImage &shot) { return check::differs(shot, start, design::Lblchosen2); }, 5000);
    QVERIFY2(!orangeA.isNull(), qPrintable(session->error()));
    QString path = save(orangeA, QStringLiteral("target-choice-1-orange-A.png"));
    QString problems = report(
        {check::differs(orangeA, start, design::Lblchosen2)
             ? QString()
             : QStringLiteral("Lblchosen2 still shows \"T\" after a click on \"A\" in the orange row"),
         check::textOn(orangeA, QStringLiteral("Lblchosen2"), design::Lblchosen2Own, design::orange, design::black,
                       200),
         check::sameExcept(orangeA, start, {design::Lblchosen2},
                           QStringLiteral("a click on \"T\" in the yellow row (refused) and on \"A\" in the orange "
                                          "row may change Lblchosen2 alone"))},
        path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    QVERIFY2(session->click(centre(design::Label2(design::rowIndex('S')))), qPrintable(session->error()));
    QVERIFY2(session->click(centre(design::Label1(design::rowIndex('T')))), qPrintable(session->error()));
    const QImage yellowT = session->waitFor(
        [&](const QImage &shot) { return check::differs(shot, orangeA, design::Lblchosen); }, 5000);
    QVERIFY2(!yellowT.isNull(), qPrintable(session->error()));
    path = save(yellowT, QStringLiteral("target-choice-2-yellow-T.png"));
    problems = report(
        {check::textOn(yellowT, QStringLiteral("Lblchosen"), design::LblchosenOwn, design::yellow, design::black, 200),
         check::sameGlyph(yellowT, design::Lblchosen, start, design::Lblchosen2,
                          QStringLiteral("after a click on \"T\" in the yellow row Lblchosen should show the \"T\" "
                                         "that Lblchosen2 showed at start")),
         check::sameExcept(yellowT, orangeA, {design::Lblchosen},
                           QStringLiteral("a click on \"S\" in the orange row (refused) and on \"T\" in the yellow "
                                          "row may change Lblchosen alone"))},
        path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // The exchange completes: yellow "T", orange "S".
    QVERIFY2(session->click(centre(design::Label2(design::rowIndex('S')))), qPrintable(session->error()));
    const QImage swapped = session->waitFor(
        [&](const QImage &shot) { return check::differs(shot, yellowT, design::Lblchosen2); }, 5000);
    QVERIFY2(!swapped.isNull(), qPrintable(session->error()));
    path = save(swapped, QStringLiteral("target-choice-3-swapped.png"));
    problems = report(
        {check::textOn(swapped, QStringLiteral("Lblchosen2"), design::Lblchosen2Own, design::orange, design::black,
                       200),
         check::sameGlyph(swapped, design::Lblchosen2, start, design::Lblchosen,
                          QStringLiteral("after a click on \"S\" in the orange row Lblchosen2 should show the \"S\" "
                                         "that Lblchosen showed at start")),
         check::sameExcept(swapped, yellowT, {design::Lblchosen2},
                           QStringLiteral("a click on \"S\" in the orange row may change Lblchosen2 alone"))},
        path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // The clicks left the keyboard input with the yellow catcher, and the keys
    // are judged against the new targets: "s" (now orange) starts nothing,
    // "t" (now yellow) starts the game with one point.
    QVERIFY2(session->type(QStringLiteral("st")), qPrintable(session->error()));
    const QImage playing = session->waitFor(
        [](const QImage &shot) { return check::isFilled(shot, design::rows, design::black); }, 5000);
    QVERIFY2(!playing.isNull(), qPrintable(session->error()));
    path = save(playing, QStringLiteral("target-choice-4-playing.png"));
    problems = report(rowsHidden(playing)
                          << check::same(playing, design::Lblpisteet, scoreShowing(start, design::Lblkello3),
                                         QStringLiteral("after \"s\" and \"t\" Lblpisteet should show \" 1\" as "
                                                        "Lblkello3 did at start"))
                          << check::sameExcept(playing, swapped,
                                               {design::rows, design::Lblstart, design::Lblpisteet, design::Lblkello3,
                                                design::Lblkello4},
                                               QStringLiteral("the first yellow hit changes only the rows, the start "
                                                              "hint, the score and the clock")),
                      path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestEndToEnd::wholeGame()
{
    const QImage ready = session->settledScreenshot();
    QVERIFY2(!ready.isNull(), qPrintable(session->error()));
    save(ready, QStringLiteral("game-0-ready.png"));
    const QImage fiveShown = scoreShowing(ready, design::Lblkello4); // " 5"
    const QList<QRect> playChanges = {design::rows, design::Lblstart, design::Lblkello3, design::Lblkello4,
                                      design::Lblpisteet};

    // Five hits, s t s T s, among keys that must not count: t, x and 5 before
    // the game starts, then S, space, q, T, a, space and x out of turn. A
    // check that counted any key of its catcher would end on 6 or 7.
    const QString keys = QStringLiteral("tx5sSt qTsaTs x");
    const qint64 typed = session->serverTime();
    QVERIFY2(session->type(keys), qPrintable(session->error()));
    const QImage running = session->waitFor(
        [&](const QImage &shot) { return shot.copy(design::Lblpisteet) == fiveShown; }, 5000);
    QVERIFY2(!running.isNull(), qPrintable(session->error()));
    QString path = save(running, QStringLiteral("game-1-running.png"));
    QString problems = report(
        rowsHidden(running)
            << check::same(running, design::Lblpisteet, fiveShown,
                           QStringLiteral("after the keys \"%1\" (five hits) Lblpisteet should show \" 5\" as "
                                          "Lblkello4 did at start")
                               .arg(keys))
            << check::filled(running, QStringLiteral("Lbljatka (\"Continue\" must be hidden while the game runs)"),
                             design::Lbljatka, design::black)
            << check::sameExcept(running, ready, playChanges,
                                 QStringLiteral("play changes only the rows, the start hint, the clock and the score")),
        path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    const QImage over = session->waitFor(
        [](const QImage &shot) { return !check::isFilled(shot, design::Lbljatka, design::black); }, 25000);
    QVERIFY2(!over.isNull(), qPrintable(session->error()));
    path = save(over, QStringLiteral("game-over.png"));
    // "Continue" at once, while the end beeps still sound: it does not cut
    // them short.
    const QList<qint64> bellsBeforeContinue = session->bells();
    QVERIFY2(session->click(centre(design::Lbljatka)), qPrintable(session->error()));
    const qint64 continued = session->serverTime();
    const QList<qint64> bells = session->bells(design::beepsAtEnd, 5000);
    QStringList failures;
    failures << check::button(over, QStringLiteral("Lbljatka (\"Continue\" must show at the game's end)"),
                              design::Lbljatka)
             << check::same(over, design::Lblkello3, ready.copy(design::Lblkello1),
                            QStringLiteral("at the end Lblkello3 should show \" 0\" as Lblkello1 does"))
             << check::same(over, design::Lblkello4, ready.copy(design::Lblkello1),
                            QStringLiteral("at the end Lblkello4 should show \" 0\" as Lblkello1 does"))
             << check::same(over, design::Lblpisteet, fiveShown,
                            QStringLiteral("the final score should stay \" 5\" as Lblkello4 showed it at start"))
             << rowsHidden(over)
             << check::sameExcept(over, ready, QList<QRect>(playChanges) << design::Lbljatka,
                                  QStringLiteral("the game's end changes only the clock, the score and \"Continue\""));
    if (bells.size() != design::beepsAtEnd)
        failures << QStringLiteral("%1 bells were heard by the game's end, expected %2")
                        .arg(bells.size())
                        .arg(design::beepsAtEnd);
    // A sound server plays bells that come together as one sound.
    for (qsizetype i = 1; i < bells.size(); ++i) {
        if (bells[i] - bells[i - 1] < 100)
            failures << QStringLiteral("bell %1 came %2 ms after the one before, expected at least 100 ms")
                            .arg(i + 1)
                            .arg(bells[i] - bells[i - 1]);
    }
    if (bellsBeforeContinue.size() == design::beepsAtEnd || (!bells.isEmpty() && bells.constLast() < continued))
        qInfo("all the bells had rung before \"Continue\" was clicked: the click did not fall between them");
    // A late tick makes a game longer, never shorter: only the lower bound is firm.
    if (!bells.isEmpty() && bells.constFirst() - typed < design::gameSeconds * 1000 - 500)
        failures << QStringLiteral("the game ended %1 s after the first yellow strike, before its %2 seconds")
                        .arg(double(bells.constFirst() - typed) / 1e3, 0, 'f', 2)
                        .arg(design::gameSeconds);
    problems = report(failures, path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // "Continue" brings back the window as it opened, targets included.
    const QImage again = session->waitFor([&](const QImage &shot) { return shot == ready; }, 5000);
    QVERIFY2(!again.isNull(), qPrintable(session->error()));
    path = save(again, QStringLiteral("game-2-continue.png"));
    problems = report({check::sameExcept(again, ready, {},
                                         QStringLiteral("after \"Continue\" the window should "
                                                        "look as it did at start"))},
                      path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const int heard = int(session->bells(design::beepsAtEnd + 1, 300).size());
    QVERIFY2(heard == design::beepsAtEnd,
             qPrintable(QStringLiteral("%1 bells were heard in all, expected %2").arg(heard).arg(design::beepsAtEnd)));

    // The next game starts on the yellow catcher again.
    QVERIFY2(session->type(QStringLiteral("s")), qPrintable(session->error()));
    const QImage next = session->waitFor(
        [](const QImage &shot) { return check::isFilled(shot, design::rows, design::black); }, 5000);
    QVERIFY2(!next.isNull(), qPrintable(session->error()));
    path = save(next, QStringLiteral("game-3-next.png"));
    problems = report(rowsHidden(next) << check::same(next, design::Lblpisteet, scoreShowing(ready, design::Lblkello3),
                                                      QStringLiteral("after \"Continue\" and \"s\" Lblpisteet should "
                                                                     "show \" 1\" as Lblkello3 did at start")),
                      path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

// bellwatch, with which the benchmarks time the game's end, says when it
// listens and then stamps each bell rung on its display.
void TestEndToEnd::bellwatchHearsBells()
{
    QProcess watch;
    const auto stop = qScopeGuard([&] {
        watch.terminate();
        watch.waitForFinished(3000);
    });
    watch.start(bellwatch, {session->display()});
    QVERIFY2(watch.waitForStarted(5000), qPrintable(watch.errorString()));
    const auto nextLine = [&] {
        while (!watch.canReadLine() && watch.waitForReadyRead(5000)) {
        }
        return watch.readLine();
    };
    QVERIFY2(nextLine() == "ready\n", qPrintable(QString::fromLocal8Bit(watch.readAllStandardError())));

    const qint64 before = monotonicNanoseconds();
    session->ringBell();
    const QByteArray line = nextLine();
    const qint64 after = monotonicNanoseconds();
    QVERIFY2(line.startsWith("bell ") && line.endsWith('\n'), line.constData());
    bool isNumber = false;
    const qint64 stamp = line.mid(5).trimmed().toLongLong(&isNumber);
    QVERIFY2(isNumber, line.constData());
    QVERIFY2(stamp >= before && stamp <= after,
             qPrintable(QStringLiteral("bell %1 ns, rung between %2 and %3").arg(stamp).arg(before).arg(after)));
    QCOMPARE(session->bells(1, 5000).size(), 1); // the one bell, heard here too
}

QTEST_MAIN(TestEndToEnd)

#include "tst_e2e.moc"
