// The built program as a whole process on an X server of its own: it
// creates and writes no file and runs no other program while a whole game
// is played, with a session bus and without one, and closing its window in
// the middle of a game ends it at once with status 0 and no bell.

#include "design.h"
#include "privatebus.h"
#include "xvfbsession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString program = QStringLiteral(KEYFRENZY_PROGRAM);

// Points of the client area.
constexpr QPoint firstYellowKey = design::Label1(0).center();
constexpr QPoint continueLabel = design::Lbljatka.center();
constexpr unsigned yellow = design::yellow & 0xFFFFFF;

// Waits until the point shows the colour, or not, as asked.
bool waitForColour(XvfbSession &x, QPoint point, unsigned colour, bool shown, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        unsigned rgb = 0;
        if (x.pixel(point, &rgb) && (rgb == colour) == shown)
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return false;
}

// The system calls that create, write, move, remove or change a file, the
// opens among which those for writing are found, and the calls that run a
// program.
const QString tracedCalls = QStringLiteral(
    "trace=open,openat,openat2,creat,truncate,ftruncate,mkdir,mkdirat,mknod,mknodat,rename,renameat,renameat2,"
    "link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir,chmod,fchmod,fchmodat,chown,fchown,lchown,fchownat,"
    "utime,utimes,utimensat,futimesat,setxattr,lsetxattr,fsetxattr,removexattr,lremovexattr,fremovexattr,"
    "execve,execveat");

// strace logging those calls; the command to trace follows.
QStringList tracer(const QString &log)
{
    // -f: every thread and child; -y: paths of descriptors; -qq: no attach notes.
    return {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-y"),
            QStringLiteral("-qq"),    QStringLiteral("-o"), log,
            QStringLiteral("-e"),     tracedCalls};
}

struct TracedCall {
    QString call;
    QString arguments;
    QString path; // the file it names, or the program it runs
    bool failed = false;
    QString line;
};

// The calls of an strace log, each with the path it names.
QList<TracedCall> readTrace(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With -f the calls of several threads interleave: "<unfinished ...>" and
    // "<... call resumed>" split a call over two lines; join them.
    QHash<QString, QString> unfinished;
    QStringList lines;
    static const QRegularExpression lineForm(QStringLiteral(R"(^(\d+)\s+(.*)$)"));
    for (const QString &raw : QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = lineForm.match(raw);
        if (!m.hasMatch())
            continue;
        const QString pid = m.captured(1);
        QString text = m.captured(2);
        if (text.endsWith(QLatin1String("<unfinished ...>"))) {
            unfinished.insert(pid, text.chopped(int(qstrlen("<unfinished ...>"))));
            continue;
        }
        if (text.startsWith(QLatin1String("<... "))) {
            const qsizetype resumed = text.indexOf(QLatin1String("resumed>"));
            text = unfinished.take(pid) + text.mid(resumed + 8);
        }
        lines.append(text);
    }

    static const QRegularExpression callForm(QStringLiteral(R"(^(\w+)\((.*)\)\s+=\s+(-?\d+))"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression descriptorPath(QStringLiteral(R"(^\d+<([^>]*)>)"));
    QList<TracedCall> calls;
    for (const QString &text : std::as_const(lines)) {
        const QRegularExpressionMatch m = callForm.match(text);
        if (!m.hasMatch())
            continue; // a signal or an exit, not a call
        const QString arguments = m.captured(2);
        QString path = quoted.match(arguments).captured(1);
        if (path.isEmpty())
            path = descriptorPath.match(arguments).captured(1); // ftruncate(5</path>, ...), fchmod...
        calls.append({m.captured(1), arguments, path, m.captured(3).toLongLong() < 0, text});
    }
    return calls;
}

bool runsAProgram(const TracedCall &c)
{
    return c.call.startsWith(QLatin1String("execve"));
}

// The successful calls that change a file; opens counts every successful open.
QList<TracedCall> fileChanges(const QList<TracedCall> &calls, int *opens)
{
    static const QRegularExpression writeFlags(QStringLiteral(R"(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|O_TMPFILE)"));
    QList<TracedCall> changes;
    *opens = 0;
    for (const TracedCall &c : calls) {
        if (c.failed || runsAProgram(c))
            continue; // a failed call changes nothing
        if (c.call.startsWith(QLatin1String("open"))) {
            ++*opens;
            if (!writeFlags.match(c.arguments).hasMatch())
                continue;
        }
        changes.append(c);
    }
    return changes;
}

// Every program that the traced process or one of its children ran or tried
// to run, the traced program itself first.
QList<TracedCall> programsRun(const QList<TracedCall> &calls)
{
    QList<TracedCall> programs;
    std::copy_if(calls.cbegin(), calls.cend(), std::back_inserter(programs), runsAProgram);
    return programs;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingMidGameEndsTheProcess();
    void traceSeesWritesAndPrograms();
    void wholeGameWritesNoFile_data();
    void wholeGameWritesNoFile();
};

void TestProcess::closingMidGameEndsTheProcess()
{
    XvfbSession x;
    QVERIFY2(x.startServer(), qPrintable(x.error()));
    // Bells on this display are heard: one rung from here arrives.
    x.ringBell();
    QCOMPARE(x.bells(1, 5000).size(), 1);

    QVERIFY2(x.startProgram(program), qPrintable(x.error()));
    QVERIFY2(waitForColour(x, firstYellowKey, yellow, true), "the yellow row was not drawn");

    // The first yellow strike starts the clock and hides the rows; an orange
    // one follows. The game runs when the window is closed.
    QVERIFY2(x.type(QStringLiteral("st")), qPrintable(x.error()));
    QVERIFY2(waitForColour(x, firstYellowKey, yellow, false), "the strike did not start the game");
    QVERIFY2(x.closeWindow(), qPrintable(x.error()));

    QVERIFY2(x.waitForExit(5000), "the program still runs after its window was closed");
    QCOMPARE(x.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(x.program().exitCode(), 0);
    QCOMPARE(x.bells().size(), 1); // our own alone
}

// The detection below sees a file being written and a program being run, by
// the same trace.
void TestProcess::traceSeesWritesAndPrograms()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString log = root.filePath(QStringLiteral("trace"));
    const QString probe = root.filePath(QStringLiteral("probe"));
    const QStringList command = tracer(log)
        + QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      QStringLiteral("echo > '%1' && /bin/true").arg(probe)};
    QProcess traced;
    traced.start(command.constFirst(), command.mid(1));
    QVERIFY(traced.waitForFinished(10000));
    QCOMPARE(traced.exitCode(), 0);
    const QList<TracedCall> calls = readTrace(log);
    int opens = 0;
    const QList<TracedCall> changes = fileChanges(calls, &opens);
    QVERIFY(opens > 0);
    QVERIFY(std::any_of(changes.cbegin(), changes.cend(), [&](const TracedCall &c) { return c.path == probe; }));
    const QList<TracedCall> programs = programsRun(calls);
    QCOMPARE(programs.size(), 2);
    QCOMPARE(programs.at(0).path, QStringLiteral("/bin/sh"));
    QCOMPARE(programs.at(1).path, QStringLiteral("/bin/true"));
}

void TestProcess::wholeGameWritesNoFile_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::addColumn<bool>("accessibilityBusOnRoot");

    // As on a desktop: a session bus, which Qt connects to at start-up.
    QTest::newRow("sessionBus") << true << false;
    // As on a bare window manager's session: no bus and no address. Where
    // dbus-x11 is installed, libdbus would start a bus through dbus-launch,
    // which outlives the program and writes in $HOME/.dbus.
    QTest::newRow("noBus") << false << false;
    // No session bus, but the accessibility bus published on the root
    // window, as at-spi-bus-launcher does: the game connects to it, where a
    // screen reader would find it, and still starts nothing.
    QTest::newRow("noBusAccessibilityBusOnRoot") << false << true;
}

namespace {

// The connections that a bus has beside the test's own, which it reaches
// through the connection named probe.
int otherConnections(const QString &probeName)
{
    const QDBusConnection probe(probeName);
    const QStringList names = probe.interface()->registeredServiceNames().value();
    return int(std::count_if(names.cbegin(), names.cend(), [&](const QString &name) {
        return name.startsWith(QLatin1Char(':')) && name != probe.baseService();
    }));
}

} // namespace

// A whole game, from the first strike through the five bells and "Continue"
// to a change of target and the close, under strace with a fresh home and
// fresh XDG folders, in an empty working folder.
void TestProcess::wholeGameWritesNoFile()
{
    QFETCH(bool, sessionBus);
    QFETCH(bool, accessibilityBusOnRoot);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    const QStringList folders = {QStringLiteral("home"), QStringLiteral("config"), QStringLiteral("cache"),
                                 QStringLiteral("data"), QStringLiteral("state"),  QStringLiteral("runtime"),
                                 QStringLiteral("work")};
    for (const QString &folder : folders)
        QVERIFY(base.mkdir(folder));
    QVERIFY(QFile::setPermissions(base.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), base.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), base.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.filePath(QStringLiteral("runtime")));

    XvfbSession x;
    QVERIFY2(x.startServer(), qPrintable(x.error()));
    if (sessionBus) {
        QVERIFY2(x.startSessionBus(), qPrintable(x.error()));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), x.sessionBusAddress());
    } else {
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch")),
                 "dbus-launch (dbus-x11) is missing: the test would not see a bus started");
    }
    // A bus of the test's own stands in for the accessibility bus.
    PrivateBus accessibilityBus({QStringLiteral("probe")});
    if (accessibilityBusOnRoot) {
        QVERIFY(accessibilityBus.start());
        QVERIFY2(x.setRootProperty("AT_SPI_BUS", accessibilityBus.address().toLocal8Bit()), qPrintable(x.error()));
    }
    const QString log = base.filePath(QStringLiteral("trace"));
    QVERIFY2(x.startProgram(program,
                            {.wrapper = tracer(log),
                             .environment = environment,
                             .workingDirectory = base.filePath(QStringLiteral("work"))}),
             qPrintable(x.error()));
    QVERIFY2(waitForColour(x, firstYellowKey, yellow, true), "the yellow row was not drawn");
    if (accessibilityBusOnRoot)
        QTRY_COMPARE_WITH_TIMEOUT(otherConnections(QStringLiteral("probe")), 1, 10000);

    QVERIFY2(x.type(QStringLiteral("ststst")), qPrintable(x.error()));
    QCOMPARE(x.bells(5, 30000).size(), 5); // the game ran to its end
    QVERIFY2(x.click(continueLabel), qPrintable(x.error()));
    QVERIFY2(waitForColour(x, firstYellowKey, yellow, true), "\"Continue\" did not bring the rows back");
    QVERIFY2(x.click(firstYellowKey), qPrintable(x.error()));
    QVERIFY2(x.closeWindow(), qPrintable(x.error()));
    // strace ends when the last process it traces does: a program that the
    // game started and that outlives it keeps it running.
    const bool exited = x.waitForExit(10000);
    const QList<TracedCall> calls = readTrace(log);

    // The program runs no other program, such as a bus of its own.
    const QList<TracedCall> programs = programsRun(calls);
    QStringList others;
    for (const TracedCall &run : programs.mid(1))
        others << run.line;
    QVERIFY2(!programs.isEmpty() && programs.constFirst().path == program && others.isEmpty(),
             qPrintable(QStringLiteral("programs run after %1:\n%2").arg(program, others.join(QLatin1Char('\n')))));
    QVERIFY2(exited, "the program still runs after its window was closed");
    QCOMPARE(x.program().exitCode(), 0); // strace passes on the program's status

    // fontconfig, which Qt asks for the installed fonts, keeps a cache of
    // the font folders it has scanned. Where the system-wide cache is
    // missing or older than a font folder, it writes one in
    // $XDG_CACHE_HOME/fontconfig; that cache is the platform's font service
    // at work, shared by every program that draws text, not state of the
    // game. Devices (/dev/null, the terminal, the graphics card) and
    // anonymous shared memory for the X server's images are no files either.
    const QString fontCache = base.filePath(QStringLiteral("cache/fontconfig"));
    const auto allowed = [&](const QString &path) {
        return path.startsWith(fontCache + QLatin1Char('/')) || path == fontCache
            || (path.startsWith(QLatin1String("/dev/")) && !path.startsWith(QLatin1String("/dev/shm/")))
            || path.startsWith(QLatin1String("/memfd:"));
    };
    int opens = 0;
    const QList<TracedCall> changes = fileChanges(calls, &opens);
    QVERIFY2(opens > 100, "the trace saw almost nothing: is strace working?");
    QStringList written;
    for (const TracedCall &change : changes) {
        if (!allowed(change.path))
            written << change.line;
    }
    QVERIFY2(written.isEmpty(), qPrintable(QStringLiteral("files changed:\n") + written.join(QLatin1Char('\n'))));

    // And nothing is left behind in the fresh folders.
    for (const QString &folder : folders) {
        QDirIterator it(base.filePath(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY2(allowed(path), qPrintable(path));
        }
    }
}

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
