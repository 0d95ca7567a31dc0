// A thousand whole games in a row on one window, with the clock ticked by
// hand, must leave memory where it was after the second game: nothing the
// game does per game may accumulate.

#include "window/forms/text.h"
#include "window/frmkf.h"

#include "rules.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <limits>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' allocator interface (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

struct Memory {
    qint64 heapInUse; // bytes handed out by malloc and not freed
    qint64 resident;  // bytes of the process in RAM
};

qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd); // the arenas' chunks and the big mapped blocks
#endif
}

Memory measure()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    qint64 residentPages = 0;
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        residentPages = fields.value(1).toLongLong();
    }
    return {heapInUse(), residentPages * sysconf(_SC_PAGESIZE)};
}

} // namespace

class TestLongRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void thousandGamesKeepMemoryFlat();

private:
    void click(const forms::Label *label);
    void strike(qint16 code);
    void playGame(int game);

    std::unique_ptr<Frmkf> form;
    int beeps = 0;
};

void TestLongRun::init()
{
    form = std::make_unique<Frmkf>();
    // Ticks come only from tickNow(), however long the run takes.
    form->Timer1->setInterval(std::numeric_limits<int>::max());
    // Nor do the end beeps wait their gaps: they sound as they are asked for.
    form->setBeepGap(0);
    connect(form.get(), &Frmkf::beeped, this, [this] { ++beeps; });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestLongRun::cleanup()
{
    form.reset();
    beeps = 0;
}

void TestLongRun::click(const forms::Label *label)
{
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, label->geometry().center());
}

void TestLongRun::strike(qint16 code)
{
    QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key_unknown, QString(QChar(code)), Qt::NoModifier);
}

void TestLongRun::playGame(int game)
{
    // Choose the targets; the first game shows every character once in both
    // big labels, so that every glyph the game can draw is drawn before the
    // measuring starts.
    if (game == 1) {
        for (qint16 i = 0; i < form->Label1->count(); ++i) {
            click((*form->Label1)[i]);
            click((*form->Label2)[qint16(form->Label2->count() - 1 - i)]);
        }
    }
    click((*form->Label1)[qint16(game * 7 % 39)]);
    click((*form->Label2)[qint16(game * 11 % 39)]);
    const qint16 yellow = form->chosen;
    const qint16 orange = form->chosen2;
    QCOMPARE_NE(yellow, orange);

    // Strike away, with a wrong key now and then, ticking the clock between.
    // Every score a game can reach, 10 to 34, is drawn in the first game.
    const int hits = game == 1 ? 34 : 10 + game % 25;
    for (int hit = 0; hit < hits; ++hit) {
        if (hit % 7 == 3)
            strike('\r');
        strike(hit % 2 ? orange : yellow);
        if (hit % 3 == 2 && form->tens * 10 + form->ones > 1)
            form->Timer1->tickNow();
    }
    QCOMPARE(form->points, qint16(hits));
    QCOMPARE(form->Lblpisteet->caption(), forms::numberText(qint16(hits)));
    QVERIFY(form->Timer1->isEnabled());

    const int beepsBefore = beeps;
    while (form->Timer1->isEnabled())
        form->Timer1->tickNow();
    QCoreApplication::processEvents();
    QCOMPARE(beeps - beepsBefore, design::beepsAtEnd);
    QCOMPARE(form->Lblkello3->caption(), QStringLiteral(" 0"));
    QCOMPARE(form->Lblkello4->caption(), QStringLiteral(" 0"));
    QVERIFY(!form->Lbljatka->isHidden());

    click(form->Lbljatka);
    QVERIFY(form->Lbljatka->isHidden());
    QCOMPARE(form->points, qint16(0));
    QCOMPARE(form->focusWidget(), form->Pic1);
}

// The second game is the baseline: by then every glyph, cache and lazily
// made object of Qt's that a game touches exists.
//
// The heap may grow by 4 KiB at most over the 998 games measured. That is
// far less than one allocation per game (malloc's smallest block takes 32
// bytes), so a single small object leaked per game, or even every fifth
// game, fails; the slack only absorbs the few short-lived buffers that
// happen to be alive at the moment of measuring (the statm read, queued
// events). Resident memory is counted in whole pages and also takes in
// pages of libraries and fonts touched for the first time, so it gets 64
// pages (256 KiB): still a quarter of a KiB a game. Under ASan freed blocks
// sit in quarantine, so there only the heap is compared.
void TestLongRun::thousandGamesKeepMemoryFlat()
{
    constexpr int games = 1000;
    constexpr qint64 heapSlack = 4 * 1024;
    constexpr qint64 residentSlack = 256 * 1024;

    Memory baseline{};
    for (int game = 1; game <= games; ++game) {
        playGame(game);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("game %1 went wrong").arg(game)));
        if (game == 2)
            baseline = measure();
    }
    QCOMPARE(beeps, design::beepsAtEnd * games);
    const Memory end = measure();
    qInfo("after game 2: heap %lld B, resident %lld KiB; after game %d: heap %lld B (%+lld), resident %lld KiB (%+lld)",
          baseline.heapInUse, baseline.resident / 1024, games, end.heapInUse, end.heapInUse - baseline.heapInUse,
          end.resident / 1024, (end.resident - baseline.resident) / 1024);

    QVERIFY2(end.heapInUse - baseline.heapInUse <= heapSlack, "the heap grew from game 2 on");
    if (!underAddressSanitizer)
        QVERIFY2(end.resident - baseline.resident <= residentSlack, "resident memory grew from game 2 on");
}

int main(int argc, char *argv[])
{
    // glibc's per-thread cache keeps up to seven freed blocks of each small
    // size, and mallinfo2() counts them as in use: tens of KiB that fill up
    // over the first games and would hide a small leak. Run without it.
    constexpr char noCache[] = "glibc.malloc.tcache_count=0";
    QByteArray tunables = qgetenv("GLIBC_TUNABLES");
    if (!underAddressSanitizer && !tunables.contains(noCache)) {
        qputenv("GLIBC_TUNABLES", tunables.isEmpty() ? QByteArray(noCache) : tunables + ':' + noCache);
        execv("/proc/self/exe", argv);
        qWarning("could not restart without the thread cache; the heap may look larger than it is");
    }

    QApplication app(argc, argv);
    TestLongRun test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_longrun.moc"
