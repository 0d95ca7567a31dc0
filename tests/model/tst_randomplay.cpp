// Random play against the reference model: a seeded stream of key presses,
// clicks, clock ticks and window changes goes to the real window and to the
// model, and after every event all that the window shows must match.
//
// CI plays 200000 events from a fixed seed. For a longer local run choose
// the seed and the number of events:
//
//   export QT_QPA_PLATFORM=offscreen
//   KEYFRENZY_MODEL_SEED=12345 KEYFRENZY_MODEL_EVENTS=5000000 build/tests/model/tst_randomplay
//
// On a difference the test prints the seed and the shortest sequence of
// events from a fresh window that still shows it; shrinking stops after
// KEYFRENZY_MODEL_SHRINK_SECONDS (120 by default) with the shortest so far.

#include "driver.h"
#include "events.h"
#include "gamemodel.h"
#include "rowcharacters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <array>
#include <bitset>
#include <cstdio>

using namespace model;

namespace {

constexpr std::uint64_t defaultSeed = 20261218;
constexpr qint64 defaultEvents = 200000;

qint64 fromEnvironment(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// What the run went through, to show that it reached every corner.
struct Coverage {
    std::array<qint64, Event::Reactivate + 1> kinds{};
    std::array<qint64, 4> statesSeen{};
    qint64 gamesOver = 0;
    qint64 scoreCapped = 0; // hits that found the score at its limit
    qint64 targetChanges = 0;
    qint64 orangeHitsAfterTick = 0; // Pic2 scoring while a tick had enabled Pic1
    qint64 clicksOnHidden = 0;      // on a hidden character key or a hidden "Continue"
    qint64 clicksOnCatchers = 0;
    qint64 keysHidingPressedLabel = 0; // a held click on a character key or the start hint that a strike hid
    qint64 refusedChoices = 0;         // left clicks on the other row's target
    int maxPoints = 0;
    std::bitset<256> codesStruck; // character codes sent as key presses
    QSet<QString> placesClicked;  // controls drawn where a click went, and the bare window

    void record(const Event &e, const Game &before, const Game &after, const Layout &layout)
    {
        const Observation was = before.observe();
        const Observation is = after.observe();
        ++kinds[e.kind];
        ++statesSeen[int(is.state)];
        if (was.state != State::GameOver && is.state == State::GameOver)
            ++gamesOver;
        if (was.state != is.state && was.points == Game::maxPoints && is.points == Game::maxPoints)
            ++scoreCapped;
        if (was.chosen != is.chosen || was.chosen2 != is.chosen2)
            ++targetChanges;
        if (was.state == State::WaitingForOrange && is.state == State::WaitingForYellow && was.pic1Enabled)
            ++orangeHitsAfterTick;
        maxPoints = qMax(maxPoints, int(is.points));
        if (e.kind == Event::Key || e.kind == Event::AutoRepeat)
            codesStruck.set(std::size_t(e.code));

        if (e.kind != Event::Click && e.kind != Event::DoubleClick && e.kind != Event::Drag
            && e.kind != Event::HeldClick)
            return;
        const Layout::Control *drawn = layout.designAt(e.pos);
        placesClicked.insert(drawn ? drawn->name : QString());
        if (!drawn)
            return;
        if (drawn->name.startsWith(QLatin1String("Pic")))
            ++clicksOnCatchers;
        const Layout::Control *landed = layout.landing(e.pos, before);
        if (landed && e.kind == Event::Click && e.button == Qt::LeftButton) {
            const qint16 other = landed->role == Layout::Role::YellowKey ? was.chosen2
                : landed->role == Layout::Role::OrangeKey                ? was.chosen
                                                                         : -1;
            if (other == design::rowCharacter(landed->index))
                ++refusedChoices;
        }
        if (drawn != layout.landing(e.pos, before))
            ++clicksOnHidden;
        if (e.kind == Event::HeldClick && drawn == layout.landing(e.pos, before)
            && drawn != layout.landing(e.pos, after) && drawn->role != Layout::Role::Continue)
            ++keysHidingPressedLabel;
    }
};

// Prints straight to stderr: a long sequence would run into QTest's cap on
// the number of warnings.
void print(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

void report(std::uint64_t seed, const QList<Event> &events, const QStringList &differences, const Layout &layout)
{
    print(QStringLiteral("seed %1: window and model differ after event %2 of the run:").arg(seed).arg(events.size()));
    for (const QString &line : differences)
        print(QStringLiteral("  ") + line);
    const qint64 budget = fromEnvironment("KEYFRENZY_MODEL_SHRINK_SECONDS", 120);
    print(QStringLiteral("shrinking the %1 events (for at most %2 s)...").arg(events.size()).arg(budget));
    bool reproducible = false;
    ShrinkOptions options;
    options.progress = [](qsizetype size) { print(QStringLiteral("  %1 events still fail").arg(size)); };
    options.reproducible = &reproducible;
    options.deadline = QDeadlineTimer(budget * 1000);
    const QList<Event> shortest = shrink(events, options);
    if (!reproducible) {
        print(QStringLiteral("a fresh window does not fail on the same events; the last 50 were:"));
        for (qsizetype k = qMax<qsizetype>(0, events.size() - 50); k < events.size(); ++k)
            print(QStringLiteral("  %1. %2").arg(k + 1).arg(describe(events.at(k), layout)));
        return;
    }
    if (options.deadline.hasExpired())
        print(QStringLiteral("shrinking stopped at its time limit (KEYFRENZY_MODEL_SHRINK_SECONDS)"));
    const Failure failure = replay(shortest);
    print(QStringLiteral("shortest failing sequence, from a fresh window (%1 events):").arg(shortest.size()));
    // A long one (a fault that needs a full score) is shown by its ends.
    constexpr qsizetype shown = 100;
    for (qsizetype k = 0; k < shortest.size(); ++k) {
        if (shortest.size() > 2 * shown && k == shown) {
            print(QStringLiteral("  ... %1 events ...").arg(shortest.size() - 2 * shown));
            k = shortest.size() - shown;
        }
        print(QStringLiteral("  %1. %2").arg(k + 1).arg(describe(shortest.at(k), layout)));
    }
    print(QStringLiteral("after which:"));
    for (const QString &line : failure.differences)
        print(QStringLiteral("  ") + line);
}

} // namespace

class TestRandomPlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowFollowsTheModel();
};

void TestRandomPlay::windowFollowsTheModel()
{
    const auto seed = std::uint64_t(fromEnvironment("KEYFRENZY_MODEL_SEED", qint64(defaultSeed)));
    const qint64 count = fromEnvironment("KEYFRENZY_MODEL_EVENTS", defaultEvents);
    qInfo("seed %llu, %lld events", static_cast<unsigned long long>(seed), count);

    QElapsedTimer clock;
    clock.start();
    Driver driver;
    Generator generator(seed, driver.layout());
    QList<Event> events;
    events.reserve(count);
    Coverage coverage;

    for (qint64 i = 0; i < count; ++i) {
        const Event event = generator.next(driver.game(), driver.windowSize(), i);
        events.append(event);
        const Game before = driver.game();
        const QStringList differences = driver.apply(event);
        coverage.record(event, before, driver.game(), driver.layout());
        if (differences.isEmpty())
            continue;

        report(seed, events, differences, driver.layout());
        QFAIL(qPrintable(QStringLiteral("seed %1: window and model differ (sequence above)").arg(seed)));
    }

    const double seconds = double(clock.elapsed()) / 1000.0;
    qInfo("%lld events in %.1f s; %lld games ended, %d marathon(s), highest score %d, %lld hits at the limit, "
          "%lld target changes, %lld orange hits after a tick, %lld clicks on hidden labels, %lld on the catchers, "
          "%lld presses on a key that a strike hid, %lld refused choices",
          count, seconds, coverage.gamesOver, generator.marathons(), coverage.maxPoints, coverage.scoreCapped,
          coverage.targetChanges, coverage.orangeHitsAfterTick, coverage.clicksOnHidden, coverage.clicksOnCatchers,
          coverage.keysHidingPressedLabel, coverage.refusedChoices);

    // The default run must have reached every corner; a shorter one may not.
    if (count >= defaultEvents) {
        for (int kind = 0; kind <= Event::Reactivate; ++kind)
            QVERIFY2(coverage.kinds[std::size_t(kind)] > 0,
                     qPrintable(QStringLiteral("event kind %1 never sent").arg(kind)));
        for (int state = 0; state < 4; ++state)
            QVERIFY2(coverage.statesSeen[std::size_t(state)] > 0, stateName(State(state)));
        QVERIFY(coverage.gamesOver >= 100);
        QVERIFY(coverage.scoreCapped > 0);
        QVERIFY(coverage.targetChanges >= 100);
        QVERIFY(coverage.orangeHitsAfterTick > 0);
        QVERIFY(coverage.clicksOnHidden > 0);
        QVERIFY(coverage.clicksOnCatchers > 0);
        // The generator aims at these two, and any seed reaches them two to
        // three times as often as asked here; free play alone, a few times.
        QVERIFY2(coverage.keysHidingPressedLabel >= 40, qPrintable(QString::number(coverage.keysHidingPressedLabel)));
        QVERIFY2(coverage.refusedChoices >= 250, qPrintable(QString::number(coverage.refusedChoices)));
        QVERIFY(coverage.codesStruck.all());
        QCOMPARE(coverage.placesClicked.size(), driver.layout().controls.size() + 1);
    }
}

int main(int argc, char *argv[])
{
    // A long local run may take longer than Qt Test's five minutes a test.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 3600 * 1000));
    QApplication app(argc, argv);
    TestRandomPlay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_randomplay.moc"
