// The Windows package under Wine, driven from outside as the Linux
// end-to-end tests drive the Linux program: the installer installs silently,
// the installed game is played on an X server of its own with a window
// manager (tests/xsession), and the uninstaller removes what was installed;
// the portable zip's game, without its platform plugin, says in a message
// box that it cannot start. Each test function has a Wine prefix of its
// own, a copy of the Windows build's.

#include "checks.h"
#include "design.h"
#include "product.h"
#include "xvfbsession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Where the installer puts the game, its Start-menu entry and its entry in
// the list of installed programs, in a prefix.
const QString installFolder = QStringLiteral("drive_c/Program Files/KEY-FRENZY");
const QString startMenuEntry = QStringLiteral(
    "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KEY-FRENZY.lnk");
const QByteArray uninstallKey = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\KEY-FRENZY]";

// The values of a registry key as the prefix's system.reg holds them, one
// "name"=value line each; empty where the key is not there.
QByteArrayList registryValues(const QString &prefix, const QByteArray &key)
{
    QFile file(prefix + QStringLiteral("/system.reg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList values;
    bool inKey = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('['))
            inKey = line.startsWith(key + ' ') || line == key;
        else if (inKey && line.startsWith('"'))
            values.append(line);
    }
    return values;
}

// The files under a folder, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The columns [first, last] of the box in which any pixel has red in it: the
// ink of a red caption on black. first > last where there is none.
std::pair<int, int> inkColumns(const QImage &shot, const QRect &box)
{
    int first = box.right() + 1;
    int last = box.left() - 1;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (qRed(shot.pixel(x, y)) != 0) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestWine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void installPlayUninstall();
    void portableGameWithoutItsPlatform();

private:
    QProcessEnvironment wineEnvironment() const;
    bool wine(const QStringList &arguments, int *exitCode, int timeoutMs = 60000);
    bool waitForWine();

    QString prefix;
    std::unique_ptr<QTemporaryDir> own;
};

void TestWine::init()
{
    own = std::make_unique<QTemporaryDir>();
    QVERIFY(own->isValid());
    prefix = own->filePath(QStringLiteral("prefix"));
    const QString installer = QStringLiteral(KEYFRENZY_WINDOWS_BUILD "/" KEYFRENZY_INSTALLER);
    QVERIFY2(QFile::exists(installer), qPrintable(installer + QStringLiteral(" is missing: make windows makes it")));
    // The build's prefix, which its icon tool made.
    QProcess copy;
    copy.start(QStringLiteral("cp"),
               {QStringLiteral("-a"), QStringLiteral(KEYFRENZY_WINDOWS_BUILD "/wine/prefix"), prefix});
    QVERIFY(copy.waitForFinished(60000));
    QVERIFY2(copy.exitCode() == 0, copy.readAllStandardError().constData());
}

void TestWine::cleanup()
{
    QProcess kill;
    kill.setProcessEnvironment(wineEnvironment());
    kill.start(QStringLiteral("wineserver"), {QStringLiteral("--kill")});
    kill.waitForFinished(10000);
    own.reset();
}

// Wine in the test's prefix, quiet, without Mono or Gecko, and without the
// build's path to Qt and MinGW: the game finds its DLLs where it is installed.
QProcessEnvironment TestWine::wineEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    environment.remove(QStringLiteral("WINEPATH"));
    return environment;
}

bool TestWine::wine(const QStringList &arguments, int *exitCode, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(wineEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("wine"), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        qWarning("wine %s did not finish: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 process.readAll().constData());
        return false;
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

// Waits until every program in the prefix has ended and the registry is
// written out: an uninstaller runs on as a copy of itself.
bool TestWine::waitForWine()
{
    QProcess wait;
    wait.setProcessEnvironment(wineEnvironment());
    wait.start(QStringLiteral("wineserver"), {QStringLiteral("--wait")});
    return wait.waitForFinished(60000) && wait.exitCode() == 0;
}

void TestWine::installPlayUninstall()
{
    // The silent install: the program with its DLLs in Program Files, the
    // Start-menu entry, and the entry in the list of installed programs.
    int status = -1;
    QVERIFY(wine({QStringLiteral(KEYFRENZY_WINDOWS_BUILD "/" KEYFRENZY_INSTALLER), QStringLiteral("/S")}, &status));
    QCOMPARE(status, 0);
    QVERIFY(waitForWine());
    const QString installed = prefix + QLatin1Char('/') + installFolder;
    const QStringList files = filesUnder(installed);
    for (const char *file : {"key-frenzy.exe", "uninstall.exe", "LICENSE.txt", "Qt6Core.dll", "Qt6Gui.dll",
                             "Qt6Widgets.dll", "libstdc++-6.dll", "platforms/qwindows.dll"}) {
        QVERIFY2(files.contains(QLatin1StringView(file)),
                 qPrintable(QStringLiteral("%1 is not installed; installed: %2")
                                .arg(QLatin1StringView(file), files.join(QStringLiteral(", ")))));
    }
    QVERIFY2(QFile::exists(prefix + QLatin1Char('/') + startMenuEntry), "no Start-menu entry");
    const QByteArrayList values = registryValues(prefix, uninstallKey);
    for (const QByteArray &value :
         {QByteArray(R"("DisplayName"="KEY-FRENZY")"), QByteArray(R"("DisplayVersion"=")" KEYFRENZY_VERSION "\""),
          QByteArray(R"("Publisher"="The KEY-FRENZY developers")"),
          QByteArray(R"("DisplayIcon"="C:\\Program Files\\KEY-FRENZY\\key-frenzy.exe,0")"),
          QByteArray(R"("QuietUninstallString"="\"C:\\Program Files\\KEY-FRENZY\\uninstall.exe\" /S")")}) {
        QVERIFY2(values.contains(value),
                 qPrintable(QStringLiteral("the uninstall entry lacks %1; it has: %2")
                                .arg(QString::fromUtf8(value), QString::fromUtf8(values.join(' ')))));
    }

    // The installed game, started as the Start menu starts it, on an X
    // server with a window manager. Wine hands the environment on to the
    // program: the session's choice of Qt's xcb platform is left out.
    XvfbSession session;
    QVERIFY2(session.startServer(), qPrintable(session.error()));
    QVERIFY2(session.startWindowManager(), qPrintable(session.error()));
    QProcessEnvironment environment = wineEnvironment();
    const QDir runtime(own->filePath(QStringLiteral("runtime")));
    QVERIFY(runtime.mkpath(QStringLiteral(".")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QVERIFY2(session.startProgram(installed + QStringLiteral("/key-frenzy.exe"),
                                  {.wrapper = {QStringLiteral("env"), QStringLiteral("-u"),
                                               QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wine")},
                                   .environment = environment}),
             qPrintable(session.error()));
    const QImage ready = session.settledScreenshot(20000);
    QVERIFY2(!ready.isNull(), qPrintable(session.error()));
    ready.save(QStringLiteral(KEYFRENZY_OUTPUT "/wine-start-window.png"));

    // The start window as the design has it, centred in the work area: each
    // caption in its colours in its box. Where its ink lies to the pixel is
    // left to the Linux tests: Windows' rasteriser fits the glyphs to whole
    // pixels, a pixel or two away from the outlines as Qt lays them out.
    QStringList failures;
    const QRect window = session.windowGeometry();
    const QRect area = session.workArea();
    if (window.size() != design::clientSize)
        failures
            << QStringLiteral("the client area is %1x%2, expected 656x422").arg(window.width()).arg(window.height());
    if (std::abs((window.center() - area.center()).x()) > 1 || std::abs((window.center() - area.center()).y()) > 20)
        failures
            << QStringLiteral("the window at (%1,%2) is not centred in the work area").arg(window.x()).arg(window.y());
    for (const design::Caption &caption : design::captionsAtStart())
        failures << check::textOn(ready, caption.name, caption.seen, caption.ink, caption.back, 1);
    failures << check::filled(ready, QStringLiteral("Pic1"), design::Pic1, design::black)
             << check::filled(ready, QStringLiteral("Pic2"), design::Pic2, design::black)
             << check::filled(ready, QStringLiteral("Lbljatka"), design::Lbljatka, design::black)
             << check::same(ready, design::Lblkello2, ready.copy(design::Lblkello1),
                            QStringLiteral("Lblkello2 should show the \" 0\" of Lblkello1"));
    QImage background(ready.size(), QImage::Format_RGB32);
    background.fill(design::black);
    QList<QRect> boxes;
    for (const design::Control &control : design::controls())
        boxes.append(control.box);
    failures << check::sameExcept(ready, background, boxes,
                                  QStringLiteral("nothing but black may show outside the controls"));
    failures.removeAll(QString());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

    // 20 strikes, a stray key among them: the score shows " 2" after two,
    // and " 20" at the end, its glyphs those of that "2" and of the " 0" at start.
    const qint64 typed = session.serverTime();
    QVERIFY2(session.type(QStringLiteral("sxt")), qPrintable(session.error()));
    const QImage two = session.waitFor(
        [&](const QImage &shot) { return check::differs(shot, ready, design::Lblpisteet); }, 5000);
    QVERIFY2(session.type(QStringLiteral("ststststststststst")), qPrintable(session.error()));
    const QImage over = session.waitFor(
        [](const QImage &shot) { return !check::isFilled(shot, design::Lbljatka, design::black); }, 25000);
    QVERIFY2(!over.isNull(), qPrintable(session.error()));
    over.save(QStringLiteral(KEYFRENZY_OUTPUT "/wine-game-over.png"));
    const auto [twoFirst, twoLast] = inkColumns(two, design::Lblpisteet);
    const auto [zeroFirst, zeroLast] = inkColumns(ready, design::Lblpisteet);
    const auto [first, last] = inkColumns(over, design::Lblpisteet);
    QVERIFY2(twoFirst <= twoLast && zeroFirst <= zeroLast && first <= last, "a score showed no ink");
    const int twoWidth = twoLast - twoFirst + 1;
    const int zeroWidth = zeroLast - zeroFirst + 1;
    QVERIFY2(last - first + 1 > twoWidth + zeroWidth, "the final score is not two digits");
    QVERIFY2(check::sameGlyph(over, QRect(first, design::Lblpisteet.top(), twoWidth, design::Lblpisteet.height()), two,
                              QRect(twoFirst, design::Lblpisteet.top(), twoWidth, design::Lblpisteet.height()),
                              QStringLiteral("the final score's first digit should be the 2 of a score of 2"))
                 .isEmpty(),
             "the final score's first digit is not 2");
    QVERIFY2(check::sameGlyph(
                 over, QRect(last - zeroWidth + 1, design::Lblpisteet.top(), zeroWidth, design::Lblpisteet.height()),
                 ready, QRect(zeroFirst, design::Lblpisteet.top(), zeroWidth, design::Lblpisteet.height()),
                 QStringLiteral("the final score's last digit should be the 0 at start"))
                 .isEmpty(),
             "the final score's last digit is not 0");

    // Five bells, 200 ms apart, 15 s after the first strike.
    const QList<qint64> bells = session.bells(5, 5000);
    QCOMPARE(bells.size(), 5);
    qInfo("the bells rang %lld, %lld, %lld, %lld and %lld ms after the first strike", bells[0] - typed,
          bells[1] - typed, bells[2] - typed, bells[3] - typed, bells[4] - typed);
    for (qsizetype i = 1; i < bells.size(); ++i) {
        const qint64 gap = bells[i] - bells[i - 1];
        QVERIFY2(gap >= 150 && gap <= 400,
                 qPrintable(QStringLiteral("bell %1 came %2 ms after the one before").arg(i + 1).arg(gap)));
    }
    QVERIFY2(bells.constFirst() - typed >= 14'500,
             qPrintable(QStringLiteral("the game ended %1 ms after the first strike").arg(bells.constFirst() - typed)));

    // Closing ends the game with status 0.
    QVERIFY2(session.closeWindow(), qPrintable(session.error()));
    QVERIFY2(session.waitForExit(20000), "the game did not end when its window was closed");
    QCOMPARE(session.program().exitCode(), 0);

    // The silent uninstall leaves nothing of the install behind.
    QVERIFY(wine({installed + QStringLiteral("/uninstall.exe"), QStringLiteral("/S")}, &status));
    QCOMPARE(status, 0);
    QVERIFY(waitForWine());
    QVERIFY2(!QFileInfo::exists(installed),
             qPrintable(QStringLiteral("left behind: %1").arg(filesUnder(installed).join(QStringLiteral(", ")))));
    QVERIFY2(!QFile::exists(prefix + QLatin1Char('/') + startMenuEntry), "the Start-menu entry is left behind");
    QVERIFY2(registryValues(prefix, uninstallKey).isEmpty(), "the uninstall entry is left behind");
}

// Where Qt's Windows platform is missing, Qt's message box says so, since
// the game has no terminal; closing it ends the game with status 1, and no
// other message or crash report follows.
void TestWine::portableGameWithoutItsPlatform()
{
    const QString folder = prefix + QStringLiteral("/drive_c/portable");
    QVERIFY(QDir().mkpath(folder));
    QProcess unzip;
    unzip.setWorkingDirectory(folder);
    unzip.start(QStringLiteral(KEYFRENZY_CMAKE),
                {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"),
                 QStringLiteral(KEYFRENZY_WINDOWS_BUILD "/" KEYFRENZY_PORTABLE)});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardError().constData());
    const QString game = folder + QStringLiteral("/key-frenzy");
    QVERIFY2(QFile::exists(game + QStringLiteral("/key-frenzy.exe")), "the zip holds no key-frenzy/key-frenzy.exe");
    QVERIFY2(QFile::remove(game + QStringLiteral("/platforms/qwindows.dll")),
             "the zip holds no key-frenzy/platforms/qwindows.dll");

    XvfbSession session;
    QVERIFY2(session.startServer(), qPrintable(session.error()));
    QVERIFY2(session.startWindowManager(), qPrintable(session.error()));
    QProcessEnvironment environment = wineEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), session.display());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("wine"), {game + QStringLiteral("/key-frenzy.exe")});
    QVERIFY(program.waitForStarted());
    const auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    // The message box, titled with the program's file name, takes the Return key.
    const auto xdotool = [&](const QStringList &arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return tool.exitCode() == 0 ? tool.readAllStandardOutput().trimmed() : QByteArray();
    };
    QByteArray box;
    QDeadlineTimer deadline(30000);
    while (box.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        box = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^key-frenzy$")})
                  .split('\n')
                  .value(0);
        if (box.isEmpty())
            QTest::qWait(200);
    }
    QVERIFY2(!box.isEmpty(), "no message box key-frenzy showed within 30 s");
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(box)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(program.waitForFinished(20000), "the game did not end when its message box was closed");
    QCOMPARE(program.exitCode(), 1);
}

QTEST_MAIN(TestWine)

#include "tst_wine.moc"
