/*
 * Runs one game on a private Xvfb server and drives it through command-line tools, each a child
 * process given m_environment. start has to come first: it brings up the server, whose number goes
 * into that environment as DISPLAY, then the game, and it records the window's place, which click
 * and screenshot use afterwards. watchBells needs the display too, and bells reads what the
 * watcher prints. A failing step leaves its reason in m_error through fail and hands false or a
 * null image up to the caller.
 */
#include "gamesession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <csignal>
#include <ctime>

#include <sys/prctl.h>

namespace {

// The display numbers these tests may take, so that runs in parallel, and
// other X servers on the machine, never meet.
constexpr int firstDisplay = 100;
// Inclusive, so 50 numbers can be tried.
constexpr int lastDisplay = 149;

const QString screenGeometry = QStringLiteral("1024x768x24");

// Either trace is enough to skip a number: the lock file or the socket. This is only a quick look,
// as another server can still take the number before ours starts; startServer finds that out from
// what its server reports.
bool displayTaken(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

} // namespace

GameSession::GameSession()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    // The game must reach this server through xcb at 96 dpi, whatever the
    // environment of the test run says.
    for (const char *name : {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME", "QT_QPA_OFFSCREEN_NO_GLX"})
        m_environment.remove(QLatin1StringView(name));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
}

GameSession::~GameSession()
{
    // The clients go before the server they are connected to. All three end here in the body,
    // while m_runtimeDir, which holds their logs, still exists: members are destroyed only
    // afterwards.
    stop(m_bellwatch);
    stop(m_game);
    stop(m_server);
}

// Seconds and nanoseconds become one count: 2 s and 5 ns give 2,000,000,005. The cast comes before
// the multiplication, so the product is computed in 64 bits.
qint64 GameSession::monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool GameSession::start(const QString &program)
{
    if (!startServer())
        return false;

    // Both output channels go to one file, which can be read back below while the game is still
    // running.
    const QString log = m_runtimeDir.filePath(QStringLiteral("game.log"));
    m_game.setProcessChannelMode(QProcess::MergedChannels);
    m_game.setStandardOutputFile(log);
    if (!startProcess(m_game, program, {}))
        return false;

    QByteArray output;
    // With --sync xdotool itself waits for a match, so the limit here is how long the game may
    // take to map its window. The anchors keep out windows that merely have the name in their
    // title.
    if (!run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
              QStringLiteral("--name"), QStringLiteral("^KEY-FRENZY$")},
             &output, 20000)) {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        // The message is put together before fail stores it, so m_error still holds the reason
        // that run gave.
        return fail(QStringLiteral("no window KEY-FRENZY was mapped on %1 (%2); the game printed: %3")
                        .arg(m_display, m_error, QString::fromLocal8Bit(file.readAll())));
    }
    // One id per line is printed; the first is taken if several windows match.
    m_windowId = QString::fromLatin1(output.split('\n').constFirst().trimmed());

    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_windowId},
             &output))
        return false;
    // The --shell form is one NAME=value per line, so "X=184" becomes the entry X with 184. A name
    // that is not printed reads as 0.
    QHash<QByteArray, int> values;
    for (const QByteArray &line : output.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    m_window = QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));

    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, &output))
        return false;
    // The answer is width and height with a space between, such as "1024 768".
    const QList<QByteArray> size = output.trimmed().split(' ');
    m_screen = QSize(size.value(0).toInt(), size.value(1).toInt());

    // type sends its keys to whichever window has the focus, so the game must have it before start
    // returns.
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId}))
        return false;

    // Mapped is not yet painted: wait for more than one colour.
    const auto painted = [](const QImage &image) {
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != first)
                    return true;
            }
        }
        return false;
    };
    // On a timeout waitFor hands back its last shot, whether painted or not, so the condition is
    // asked again below. A null shot has already left its reason in m_error.
    const QImage shot = waitFor(painted, 10000);
    if (shot.isNull())
        return false;
    if (!painted(shot))
        return fail(QStringLiteral("the window on %1 showed nothing but one colour for 10 s").arg(m_display));
    return true;
}

// Tries the numbers in turn until a server confirms the one it was asked for. A server that cannot
// be started at all ends the search, since another number would not help.
bool GameSession::startServer()
{
    const QString xvfb = toolPath(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    m_server.setStandardErrorFile(m_runtimeDir.filePath(QStringLiteral("xvfb.log")));
    for (int number = firstDisplay; number <= lastDisplay; ++number) {
        if (displayTaken(number))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        // -displayfd 1: the server writes its number to stdout once it takes connections.
        if (!startProcess(m_server, xvfb,
                          {display, QStringLiteral("-screen"), QStringLiteral("0"), screenGeometry,
                           QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-noreset"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                           QStringLiteral("1")}))
            return false;
        const QDeadlineTimer deadline(10000);
        // The wait ends with a full line, the server's exit or the deadline. The time left can
        // reach 0 between the test and the call, hence the minimum of 1 ms.
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
            m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // For display :100 the line must read 100. A server that quit or stayed silent has no
        // line, and the next number is tried.
        if (m_server.canReadLine() && m_server.readLine().trimmed() == QByteArray::number(number)) {
            m_display = display;
            // Children started from here on inherit the display, which is why the game and the
            // tools come after the server.
            m_environment.insert(QStringLiteral("DISPLAY"), m_display);
            return true;
        }
        // Another server took the number between the look and the start.
        stop(m_server);
    }
    // Each start empties this log, so it quotes the last server tried.
    QFile log(m_runtimeDir.filePath(QStringLiteral("xvfb.log")));
    log.open(QIODevice::ReadOnly);
    return fail(QStringLiteral("Xvfb found no free display from :%1 to :%2; it said: %3")
                    .arg(firstDisplay)
                    .arg(lastDisplay)
                    .arg(QString::fromLocal8Bit(log.readAll())));
}

bool GameSession::watchBells(const QString &bellwatch)
{
    if (!startProcess(m_bellwatch, bellwatch, {m_display}))
        return false;
    const QDeadlineTimer deadline(5000);
    // Waits as startServer does; bells rung before the "ready" line may go unheard, so call this
    // before the action that rings them.
    while (!m_bellwatch.canReadLine() && m_bellwatch.state() == QProcess::Running && !deadline.hasExpired())
        m_bellwatch.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (m_bellwatch.canReadLine() && m_bellwatch.readLine().trimmed() == "ready")
        return true;
    return fail(QStringLiteral("bellwatch did not get ready on %1: %2")
                    .arg(m_display, QString::fromLocal8Bit(m_bellwatch.readAllStandardError())));
}

// The list grows over the whole session, and atLeast counts from its beginning: after five bells,
// bells(6, 300) waits up to 300 ms for a sixth. On a timeout the list is simply shorter than
// asked.
QList<qint64> GameSession::bells(int atLeast, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Takes the complete lines only; half a line stays buffered until its rest arrives. The
        // number starts after the five characters of "bell ".
        while (m_bellwatch.canReadLine()) {
            const QByteArray line = m_bellwatch.readLine().trimmed();
            if (line.startsWith("bell "))
                m_bells.append(line.mid(5).toLongLong());
        }
        // Without the test of the state, a watcher that has ended would leave this loop spinning
        // until the deadline.
        if (m_bells.size() >= atLeast || deadline.hasExpired() || m_bellwatch.state() != QProcess::Running)
            return m_bells;
        m_bellwatch.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// At 40 ms a key and the 10 s that run allows by default, a text must stay well below 250
// characters.
bool GameSession::type(const QString &text)
{
    // No --window: events sent to a window are synthetic, and Qt drops
    // their modifiers. XTest events go to the window with the focus.
    return run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool GameSession::click(QPoint point)
{
    // From client area to screen: with the window at (184,173), the point (10,20) is clicked at
    // (194,193). The position is the one read in start, so the window must not move afterwards.
    const QPoint onScreen = m_window.topLeft() + point;
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
                QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QImage GameSession::screenshot()
{
    QByteArray png;
    // -silent: import rings the bell otherwise, which would count as the game's.
    if (!run(QStringLiteral("import"),
             {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
             &png))
        return {};
    const QImage root = QImage::fromData(png, "PNG");
    if (root.isNull()) {
        fail(QStringLiteral("import gave no PNG image of %1").arg(m_display));
        return {};
    }
    // One fixed pixel format lets shots be compared with == whatever format the PNG was decoded
    // to. The crop makes pixel (0,0) the client area's top left.
    return root.convertToFormat(QImage::Format_RGB32).copy(m_window);
}

// The deadline is looked at only after a shot, so at least one is taken even with a timeout of 0.
// Callers have to test for null and, after a possible timeout, for their condition.
QImage GameSession::waitFor(const std::function<bool(const QImage &)> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage previous;
    for (;;) {
        const QImage shot = screenshot();
        // The null test comes first, so done never gets a null image. On the first round previous
        // is null and cannot match, so success takes at least two shots.
        if (shot.isNull() || (done(shot) && shot == previous) || deadline.hasExpired())
            return shot;
        previous = shot;
    }
}

QImage GameSession::settledScreenshot(int timeoutMs)
{
    return waitFor([](const QImage &) { return true; }, timeoutMs);
}

// A name with a slash is used as a path, as for the built programs; a bare name is looked up in
// PATH.
bool GameSession::startProcess(QProcess &process, const QString &tool, const QStringList &arguments)
{
    const QString path = tool.contains(QLatin1Char('/')) ? tool : toolPath(tool);
    if (path.isEmpty())
        return false;
    // The process gets the environment as it is now; later changes to m_environment do not reach
    // it.
    process.setProcessEnvironment(m_environment);
    // Nothing outlives the test process, even when it is killed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(path, arguments);
    if (!process.waitForStarted(5000))
        return fail(QStringLiteral("%1 did not start: %2").arg(path, process.errorString()));
    return true;
}

// Waits for the tool to end, and counts a non-zero exit code as a failure. output is written on
// success only, and may be null when nobody needs it.
bool GameSession::run(const QString &tool, const QStringList &arguments, QByteArray *output, int timeoutMs)
{
    QProcess process;
    if (!startProcess(process, tool, arguments))
        return false;
    const QString command = (QStringList{tool} + arguments).join(QLatin1Char(' '));
    if (!process.waitForFinished(timeoutMs)) {
        stop(process);
        return fail(QStringLiteral("`%1` did not finish within %2 ms").arg(command).arg(timeoutMs));
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return fail(QStringLiteral("`%1` failed with exit code %2: %3")
                        .arg(command)
                        .arg(process.exitCode())
                        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QString GameSession::toolPath(const QString &tool)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        fail(QStringLiteral("%1 is not installed: scripts/install-deps installs what the tests need").arg(tool));
    return path;
}

// Asks politely, then kills after 3 s. A process that never started or has already ended is left
// alone, so the destructor can call this for all three.
void GameSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Returns false so that callers can record the reason and leave in one statement. A later failure
// replaces the text.
bool GameSession::fail(const QString &message)
{
    m_error = message;
    return false;
}
