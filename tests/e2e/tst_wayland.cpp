// The built program on a Wayland session as KDE Plasma starts one: KWin with
// two outputs side by side, a session bus and a PulseAudio server, all of
// the test's own, in its runtime folder. The program, started as the menu
// starts it (no QT_QPA_PLATFORM, WAYLAND_DISPLAY set), runs natively on
// Wayland, and its window opens on the output that holds the pointer,
// centred on that output's free area. At the end of a game the five beeps
// reach the sound server as five sounds about 200 ms apart, counted in what
// the server plays.
//
// The pointer and the keys come through KWin's fake input (wlinput), as a
// remote desktop's do; the window's place is read through a KWin script.

#include "design.h"
#include "product.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <linux/input-event-codes.h>
#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr QSize outputSize(1280, 1024);
constexpr int sampleRate = 44100; // mono, 16 bits, as the sink plays it
constexpr int window10ms = sampleRate / 100;

// A started program that ends with the session, and with the test if that dies.
std::unique_ptr<QProcess> startProcess(const QString &program, const QStringList &arguments,
                                       const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(program, arguments);
    return process;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Where each bell starts, in ms from the first sample: a run of 10 ms
// windows whose loudest sample passes a threshold, parted from the next by
// at least 30 ms of quiet.
QList<int> burstStarts(const QByteArray &samples)
{
    constexpr int loud = 500;
    constexpr int quietWindowsBetween = 3;
    QList<int> starts;
    const qsizetype count = samples.size() / 2;
    int quietRun = quietWindowsBetween;
    for (qsizetype first = 0; first + window10ms <= count; first += window10ms) {
        int loudest = 0;
        for (qsizetype i = first; i < first + window10ms; ++i) {
            std::int16_t sample;
            std::memcpy(&sample, samples.constData() + 2 * i, 2);
            loudest = std::max(loudest, std::abs(int(sample)));
        }
        if (loudest >= loud) {
            if (quietRun >= quietWindowsBetween)
                starts << int(first / window10ms * 10);
            quietRun = 0;
        } else {
            ++quietRun;
        }
    }
    return starts;
}

} // namespace

// KWin, its bus and a sound server, started in initTestCase and ended with
// the test.
class TestWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void opensOnThePointersOutput_data();
    void opensOnThePointersOutput();
    void fiveBeepsOnTheSoundServer();

private:
    // What a KWin script prints, each line after "js: <tag> ".
    QStringList runScript(const QString &body);
    // The output's index and its free area, and the game's frame, as KWin has them.
    struct Placed {
        int output = -1;
        QRect area;
        QRect frame;
        bool active = false;
    };
    std::optional<Placed> gameWindow();
    bool input(const QStringList &arguments);
    bool startGame();

    QString m_runtime;
    QProcessEnvironment m_session;
    std::unique_ptr<QTemporaryDir> m_own;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_sound;
    std::unique_ptr<QProcess> m_kwin;
    std::unique_ptr<QProcess> m_game;
    QString m_kwinLog;
    int m_scripts = 0;
};

void TestWayland::initTestCase()
{
    m_runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QVERIFY2(!m_runtime.isEmpty(), "XDG_RUNTIME_DIR is unset: run the test through tests/xsession/hermetic");
    m_own = std::make_unique<QTemporaryDir>();
    QVERIFY(m_own->isValid());
    m_session = QProcessEnvironment::systemEnvironment();

    // The session bus, which KWin takes its scripts on.
    m_bus = startProcess(QStringLiteral("dbus-daemon"),
                         {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=%1/bus").arg(m_runtime)},
                         m_session);
    QVERIFY2(m_bus->waitForStarted(), qPrintable(m_bus->errorString()));
    QVERIFY2(waitUntil([this] { return m_bus->canReadLine(); }, 10000), "the session bus gave no address");
    m_session.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(m_bus->readLine()).trimmed());

    // The sound server plays into a pipe, at the pace of the system clock,
    // as a sound card would: what it plays can be read as it plays.
    // Not "pulse": PulseAudio makes a folder of that name there.
    const QString pulse = m_runtime + QStringLiteral("/sound-server");
    m_sound = startProcess(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
         QStringLiteral("-Lmodule-pipe-sink file=%1/sound sink_name=bells format=s16le rate=%2 channels=1 "
                        "use_system_clock_for_timing=yes")
             .arg(m_runtime)
             .arg(sampleRate),
         QStringLiteral("-Lmodule-native-protocol-unix socket=%1").arg(pulse)},
        m_session);
    QVERIFY2(m_sound->waitForStarted(), qPrintable(m_sound->errorString()));
    QVERIFY2(waitUntil([&pulse] { return QFile::exists(pulse); }, 20000),
             qPrintable(QStringLiteral("PulseAudio did not start: ") + QString::fromLocal8Bit(m_sound->readAll())));
    m_session.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + pulse);

    // KWin as Plasma runs it, on two virtual outputs. Its package gives it a
    // file capability, which a container may refuse to grant: a copy of the
    // program without it runs the same.
    QProcessEnvironment kwin = m_session;
    kwin.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_scripting.debug=true"));
    kwin.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1")); // wlinput's fake input
    const QStringList kwinArguments = {QStringLiteral("--virtual"),
                                       QStringLiteral("--output-count"),
                                       QStringLiteral("2"),
                                       QStringLiteral("--width"),
                                       QString::number(outputSize.width()),
                                       QStringLiteral("--height"),
                                       QString::number(outputSize.height()),
                                       QStringLiteral("--socket"),
                                       QStringLiteral("wayland-kf"),
                                       QStringLiteral("--no-lockscreen"),
                                       QStringLiteral("--no-global-shortcuts"),
                                       QStringLiteral("--no-kactivities")};
    m_kwinLog = m_own->filePath(QStringLiteral("kwin.log"));
    const auto startKwin = [&](const QString &program) {
        m_kwin = std::make_unique<QProcess>();
        m_kwin->setProcessEnvironment(kwin);
        m_kwin->setProcessChannelMode(QProcess::MergedChannels);
        m_kwin->setStandardOutputFile(m_kwinLog);
        m_kwin->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_kwin->start(program, kwinArguments);
        return m_kwin->waitForStarted();
    };
    const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    QVERIFY2(!installed.isEmpty(), "kwin_wayland is not installed (kwin-wayland)");
    if (!startKwin(installed)) {
        const QString copy = m_own->filePath(QStringLiteral("kwin_wayland"));
        QVERIFY(QFile::copy(installed, copy));
        QVERIFY2(startKwin(copy), qPrintable(m_kwin->errorString()));
    }
    const QString socket = m_runtime + QStringLiteral("/wayland-kf");
    QVERIFY2(waitUntil([this, &socket] { return QFile::exists(socket) && !runScript({}).isEmpty(); }, 60000),
             "KWin did not start, or takes no scripts");
    m_session.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kf"));
}

void TestWayland::cleanupTestCase()
{
    for (auto *process : {m_kwin.get(), m_sound.get(), m_bus.get()}) {
        if (process) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }
}

void TestWayland::cleanup()
{
    if (m_game) {
        m_game->terminate();
        if (!m_game->waitForFinished(5000))
            m_game->kill();
        m_game.reset();
    }
    // KWin has the window gone before the next game opens.
    QVERIFY(waitUntil([this] { return !gameWindow(); }, 10000));
}

QStringList TestWayland::runScript(const QString &body)
{
    const QString tag = QStringLiteral("s%1").arg(++m_scripts);
    const QString path = m_own->filePath(tag + QStringLiteral(".js"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("function say(text) { print(\"%1 \" + text); }\nsay(\"begin\");\n%2\nsay(\"end\");\n")
                     .arg(tag, body)
                     .toUtf8());
    script.close();
    const auto call = [this](const QStringList &arguments) {
        QProcess dbusSend;
        dbusSend.setProcessEnvironment(m_session);
        dbusSend.start(QStringLiteral("dbus-send"),
                       QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                   QStringLiteral("--dest=org.kde.KWin"), QStringLiteral("/Scripting")}
                           + arguments);
        return dbusSend.waitForFinished(10000) && dbusSend.exitCode() == 0;
    };
    if (!call({QStringLiteral("org.kde.kwin.Scripting.loadScript"), QStringLiteral("string:") + path,
               QStringLiteral("string:") + tag})
        || !call({QStringLiteral("org.kde.kwin.Scripting.start")}))
        return {};
    QStringList said;
    const QString prefix = QStringLiteral("js: %1 ").arg(tag);
    waitUntil(
        [&] {
            QFile log(m_kwinLog);
            if (!log.open(QIODevice::ReadOnly))
                return false;
            said.clear();
            for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(prefix))
                    said << line.mid(prefix.size());
            }
            return said.contains(QStringLiteral("end"));
        },
        10000);
    if (!said.contains(QStringLiteral("end")))
        return {};
    said.removeAll(QStringLiteral("begin"));
    said.removeAll(QStringLiteral("end"));
    return said.isEmpty() ? QStringList{QString()} : said;
}

std::optional<TestWayland::Placed> TestWayland::gameWindow()
{
    // KWin 5 names windows clients and outputs screens, by number; KWin 6
    // has windows and output objects.
    const QStringList said = runScript(QStringLiteral(R"(
var kwin6 = typeof workspace.windowList === "function";
var windows = kwin6 ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    if (w.desktopFileName != "%1")
        continue;
    var output = kwin6 ? workspace.screens.indexOf(w.output) : w.screen;
    var area = kwin6 ? workspace.clientArea(KWin.PlacementArea, w.output, workspace.currentDesktop)
                     : workspace.clientArea(KWin.PlacementArea, w.screen, 1);
    var f = w.frameGeometry;
    say([output, area.x, area.y, area.width, area.height, f.x, f.y, f.width, f.height, w.active ? 1 : 0].join(" "));
})")
                                           .arg(QStringLiteral(KEYFRENZY_APP_ID)));
    if (said.size() != 1 || said.first().isEmpty())
        return std::nullopt;
    const QStringList numbers = said.first().split(QLatin1Char(' '));
    if (numbers.size() != 10)
        return std::nullopt;
    const auto n = [&numbers](int i) { return numbers.at(i).toInt(); };
    return Placed{n(0), QRect(n(1), n(2), n(3), n(4)), QRect(n(5), n(6), n(7), n(8)), n(9) == 1};
}

bool TestWayland::input(const QStringList &arguments)
{
    QProcess wlinput;
    wlinput.setProcessEnvironment(m_session);
    wlinput.start(QStringLiteral(KEYFRENZY_WLINPUT), arguments);
    return wlinput.waitForFinished(10000) && wlinput.exitStatus() == QProcess::NormalExit && wlinput.exitCode() == 0;
}

bool TestWayland::startGame()
{
    // As the menu starts it: the platform is the program's own choice.
    QProcessEnvironment game = m_session;
    game.remove(QStringLiteral("QT_QPA_PLATFORM"));
    game.remove(QStringLiteral("DISPLAY"));
    m_game = startProcess(QStringLiteral(KEYFRENZY_PROGRAM), {}, game);
    return m_game->waitForStarted()
        && waitUntil([this] { return gameWindow().has_value() && gameWindow()->active; }, 30000);
}

void TestWayland::opensOnThePointersOutput_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("output");

    QTest::newRow("pointer on the left output") << QPoint(400, 300) << 0;
    QTest::newRow("pointer on the right output") << QPoint(outputSize.width() + 900, 700) << 1;
}

void TestWayland::opensOnThePointersOutput()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, output);

    QVERIFY(input({QStringLiteral("move"), QString::number(pointer.x()), QString::number(pointer.y())}));
    QVERIFY2(startGame(), "the game's window did not open and become active");

    // Natively on Wayland: Qt has loaded its Wayland platform.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_game->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(maps.readAll().contains("libqwayland"), "the game does not run on Qt's Wayland platform");

    const Placed placed = *gameWindow();
    QCOMPARE(placed.output, output);
    QCOMPARE(placed.area, QRect(QPoint(output * outputSize.width(), 0), outputSize));
    QCOMPARE(placed.frame.size(), design::clientSize); // no title bar drawn into the client area
    const QPoint offCentre = placed.frame.center() - placed.area.center();
    QVERIFY2(
        std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
        qPrintable(
            QStringLiteral("frame at %1,%2, not centred on the output").arg(placed.frame.x()).arg(placed.frame.y())));
}

void TestWayland::fiveBeepsOnTheSoundServer()
{
    QVERIFY2(startGame(), "the game's window did not open and become active");

    QProcess played;
    played.setProcessEnvironment(m_session);
    played.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    played.start(QStringLiteral("cat"), {m_runtime + QStringLiteral("/sound")});
    QVERIFY(played.waitForStarted());
    QByteArray samples;
    connect(&played, &QProcess::readyReadStandardOutput, this, [&] { samples += played.readAllStandardOutput(); });

    // The yellow target, S, starts the clock; the game ends 15 s later.
    QVERIFY(input({QStringLiteral("key"), QString::number(KEY_S)}));
    // The count is checked below, with whatever came by then; a sixth
    // sound would come within a second and a half of the fifth.
    waitUntil([&] { return burstStarts(samples).size() >= 5; }, 30000);
    QTest::qWait(1500);
    played.kill();
    played.waitForFinished();
    samples += played.readAllStandardOutput();

    const QList<int> starts = burstStarts(samples);
    qInfo().noquote() << "the bells start at (ms):" << starts;
    if (starts.size() != 5)
        qInfo().noquote() << "the game said:" << m_game->readAll();
    QCOMPARE(starts.size(), 5);
    for (qsizetype i = 1; i < starts.size(); ++i) {
        const int gap = starts.at(i) - starts.at(i - 1);
        QVERIFY2(gap >= 150 && gap <= 300, qPrintable(QStringLiteral("beeps %1 ms apart").arg(gap)));
    }
}

QTEST_GUILESS_MAIN(TestWayland)

#include "tst_wayland.moc"
