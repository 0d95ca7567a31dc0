// The built program as a desktop meets it, on X servers of its own. With two
// monitors the window opens on the one the player uses: its client area
// centred on the monitor that holds the mouse pointer, and on the primary
// monitor when the pointer is on neither (an Xvfb screen split into two
// monitors of different sizes, with no window manager, so that the client
// area is where the program put it). Under a window manager with panels it
// opens centred on the area that the panels leave. Closing the window while
// the end beeps sound ends the program at once, without the beeps still to
// come.

#include "design.h"
#include "monitors.h"
#include "rules.h"
#include "xvfbsession.h"

#include <QTest>

#include <cstdlib>

using monitors::Monitor;

namespace {

// A laptop on the left and a larger external monitor on the right, their
// tops aligned: below the left one is a strip of the screen on no monitor.
constexpr QRect leftMonitor(0, 0, 1024, 768);
constexpr QRect rightMonitor(1024, 0, 1280, 1024);
constexpr QSize screen(2304, 1024);
constexpr QSize clientSize = design::clientSize;

constexpr QPoint onLeft(500, 400);
constexpr QPoint onRight(1600, 500);
constexpr QPoint onNeither(500, 900);

// Where the client area is not centred on the area, to about a pixel, what
// is wrong; else an empty text.
QString offCentre(const QRect &window, const QRect &area, const QString &areaName)
{
    const QPoint expected = area.topLeft()
        + QPoint((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
    if (std::abs(window.x() - expected.x()) <= 1 && std::abs(window.y() - expected.y()) <= 1)
        return {};
    return QStringLiteral("the client area is at (%1,%2), expected about (%3,%4), centred on the %5 %6x%7+%8+%9")
        .arg(window.x())
        .arg(window.y())
        .arg(expected.x())
        .arg(expected.y())
        .arg(areaName)
        .arg(area.width())
        .arg(area.height())
        .arg(area.x())
        .arg(area.y());
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnThePointersMonitor_data();
    void opensOnThePointersMonitor();
    void opensCentredOnTheWorkArea();
    void closingDuringTheEndBeeps();
};

void TestDesktop::opensOnThePointersMonitor_data()
{
    QTest::addColumn<bool>("primaryOnRight");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("expectedMonitor");

    QTest::newRow("primary right, pointer on left") << true << onLeft << leftMonitor;
    QTest::newRow("primary right, pointer on right") << true << onRight << rightMonitor;
    QTest::newRow("primary right, pointer on neither") << true << onNeither << rightMonitor;
    QTest::newRow("primary left, pointer on left") << false << onLeft << leftMonitor;
    QTest::newRow("primary left, pointer on right") << false << onRight << rightMonitor;
    QTest::newRow("primary left, pointer on neither") << false << onNeither << leftMonitor;
}

void TestDesktop::opensOnThePointersMonitor()
{
    QFETCH(bool, primaryOnRight);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, expectedMonitor);

    XvfbSession session;
    QVERIFY2(session.startServer(screen), qPrintable(session.error()));
    QString error;
    QVERIFY2(monitors::split(session.display(),
                             {{QStringLiteral("left"), leftMonitor, !primaryOnRight},
                              {QStringLiteral("right"), rightMonitor, primaryOnRight}},
                             &error),
             qPrintable(error));
    QVERIFY2(monitors::movePointer(session.display(), pointer, &error), qPrintable(error));
    QVERIFY2(session.startProgram(QStringLiteral(KEYFRENZY_PROGRAM)), qPrintable(session.error()));

    const QRect window = session.windowGeometry();
    QCOMPARE(window.size(), clientSize);
    const QString failure = offCentre(window, expectedMonitor, QStringLiteral("monitor"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Under a window manager with panels, the client area is centred on the
// area the panels leave, not on the whole screen.
void TestDesktop::opensCentredOnTheWorkArea()
{
    XvfbSession session;
    QVERIFY2(session.startServer(QSize(1024, 768)), qPrintable(session.error()));
    // A panel along the top and a dock along the left.
    QVERIFY2(session.startWindowManager({{Qt::TopEdge, 40}, {Qt::LeftEdge, 100}}), qPrintable(session.error()));
    const QRect workArea = session.workArea();
    QCOMPARE(workArea, QRect(100, 40, 924, 728));
    QVERIFY2(session.startProgram(QStringLiteral(KEYFRENZY_PROGRAM)), qPrintable(session.error()));

    const QRect window = session.windowGeometry();
    QCOMPARE(window.size(), clientSize);
    const QString failure = offCentre(window, workArea, QStringLiteral("work area"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDesktop::closingDuringTheEndBeeps()
{
    XvfbSession session;
    QVERIFY2(session.startServer(), qPrintable(session.error()));
    QVERIFY2(session.startProgram(QStringLiteral(KEYFRENZY_PROGRAM)), qPrintable(session.error()));
    QVERIFY2(session.type(QStringLiteral("s")), qPrintable(session.error()));
    QCOMPARE(session.bells(1, 25000).size(), 1);
    QVERIFY2(session.closeWindow(), qPrintable(session.error()));

    QVERIFY2(session.waitForExit(5000), "the program still runs after its window was closed");
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);
    // The close came a moment after the first bell, long before the fifth
    // would have rung.
    const qsizetype heard = session.bells(design::beepsAtEnd, 2 * 1000).size();
    QVERIFY2(heard < design::beepsAtEnd,
             qPrintable(QStringLiteral("%1 bells rang, though the window closed after the first").arg(heard)));
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
