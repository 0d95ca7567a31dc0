/*
 * Drives a program under test on an Xvfb server of its own and watches it from outside.
 * startServer() comes first: it picks the display and opens m_connection, on which bells are
 * counted, pixels read and the close request sent. startProgram() then stores the window's id and
 * its place on the screen, which the later calls rely on. Window searches, keys and clicks go
 * through run(), which starts xdotool as a short-lived process. A step that fails leaves its
 * message in m_error.
 */
#include "xsession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <poll.h>

// Xlib last: its macros (None, Bool, KeyPress...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The display numbers these tests may take; other tests take other ranges.
constexpr int firstDisplay = 150;
constexpr int lastDisplay = 199;

bool displayTaken(int number)
{
    // Either trace is enough, the lock file or the socket. The answer can be out of date a moment
    // later, so startServer() also checks the number that the server reports.
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

} // namespace

XSession::XSession() = default;

XSession::~XSession()
{
    // The order matters: the program ends while its display still exists, and the connection
    // closes before its server stops, because Xlib by default exits the process when a connection
    // breaks.
    stop(m_program);
    if (m_connection)
        XCloseDisplay(m_connection);
    stop(m_server);
}

bool XSession::fail(const QString &message)
{
    m_error = message;
    return false;
}

void XSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Up to 3 s for a polite end, then a kill and up to 3 s more.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool XSession::startServer()
{
    for (int number = firstDisplay; number <= lastDisplay; ++number) {
        if (displayTaken(number))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        // -displayfd 1: the server writes its number to stdout once it takes connections.
        m_server.start(QStringLiteral("Xvfb"),
                       {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                        QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                        QStringLiteral("1")});
        if (!m_server.waitForStarted(5000))
            return fail(QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString()));
        const QDeadlineTimer deadline(10000);
        // Output can arrive in pieces, so this waits until a whole line is there, the server has
        // ended or 10 s have passed.
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
            m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // For display :150 the line must read 150. Otherwise this server is stopped, which also
        // frees m_server to be started again with the next number.
        if (m_server.canReadLine() && m_server.readLine().trimmed() == QByteArray::number(number)) {
            m_display = display;
            break;
        }
        stop(m_server); // another server took the number meanwhile
    }
    if (m_display.isEmpty())
        return fail(QStringLiteral("no free X display from :%1 to :%2").arg(firstDisplay).arg(lastDisplay));

    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int errorBase = 0;
    int reason = 0;
    m_connection = XkbOpenDisplay(m_display.toLocal8Bit().constData(), &m_xkbEventBase, &errorBase, &major,
                                  &minor, &reason);
    if (!m_connection)
        return fail(QStringLiteral("cannot open %1 with XKB (reason %2)").arg(m_display).arg(reason));
    // The first mask names the bits to change and the second their new values, so this switches on
    // bell events alone.
    if (!XkbSelectEvents(m_connection, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask))
        return fail(QStringLiteral("cannot listen for bells on %1").arg(m_display));
    // Waits until the server has handled the selection; a bell rung by another client after this
    // is then reported.
    XSync(m_connection, False);
    return true;
}

bool XSession::run(const QString &tool, const QStringList &arguments, QByteArray *output, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    // A tool that could not be started also ends up here, since waitForFinished() is false for it
    // too.
    if (!process.waitForFinished(timeoutMs)) {
        stop(process);
        return fail(QStringLiteral("%1 %2 did not finish").arg(tool, arguments.join(QLatin1Char(' '))));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("%1 %2 failed: %3")
                        .arg(tool, arguments.join(QLatin1Char(' ')),
                             QString::fromLocal8Bit(process.readAllStandardError())));
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

bool XSession::startProgram(const QString &program, const QStringList &arguments, QProcessEnvironment environment,
                            const QString &workingDirectory)
{
    // The environment is a copy, so the caller's stays as it was; a DISPLAY it already holds is
    // replaced.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(workingDirectory);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.start(program, arguments);
    if (!m_program.waitForStarted(5000))
        return fail(QStringLiteral("%1 did not start: %2").arg(program, m_program.errorString()));

    QByteArray output;
    // With --sync the search itself waits for the window, hence the longer limit. On failure the
    // new message quotes the one run() left in m_error before replacing it.
    if (!run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
              QStringLiteral("^KEY-FRENZY$")},
             &output, 20000))
        return fail(QStringLiteral("no window KEY-FRENZY appeared (%1); the program said: %2").arg(m_error, programOutput()));
    // If several windows match, the first line wins.
    m_windowId = QString::fromLatin1(output.split('\n').constFirst().trimmed());

    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_windowId}, &output))
        return false;
    QHash<QByteArray, int> values;
    for (const QByteArray &line : output.split('\n')) {
        // The line "WIDTH=800" gives the key WIDTH and the value 800. Lines without a key, such as
        // the empty one after the last newline, are dropped, and a missing key later reads as 0.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    m_window = QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
    return run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId});
}

bool XSession::type(const QString &text)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool XSession::click(QPoint point)
{
    // With the window at 100,50, the point 10,20 is 110,70 on the screen.
    const QPoint screen = m_window.topLeft() + point;
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool XSession::closeWindow()
{
    const Window window = m_windowId.toULong();
    const Atom protocols = XInternAtom(m_connection, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(m_connection, "WM_DELETE_WINDOW", False);

    // A window manager sends WM_DELETE_WINDOW only to a window that asks for it.
    Atom *listed = nullptr;
    int count = 0;
    bool asks = false;
    if (XGetWMProtocols(m_connection, window, &listed, &count)) {
        for (int i = 0; i < count; ++i)
            asks = asks || listed[i] == deleteWindow;
        XFree(listed);
    }
    if (!asks)
        return fail(QStringLiteral("the window does not take WM_DELETE_WINDOW"));

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_connection, window, False, NoEventMask, &event);
    // No reply is awaited here, so without the flush the event could stay in Xlib's buffer. True
    // means that the request was sent; waitForExit() tells whether the program ended.
    XFlush(m_connection);
    return true;
}

void XSession::ringBell()
{
    XBell(m_connection, 0);
    XFlush(m_connection);
}

int XSession::bells(int atLeast, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (XPending(m_connection)) {
            XEvent event;
            XNextEvent(m_connection, &event);
            // All XKB events share one event number, and xkb_type tells them apart. Other events
            // are discarded, and m_bells keeps its total between calls.
            if (event.type == m_xkbEventBase
                && reinterpret_cast<const XkbAnyEvent *>(&event)->xkb_type == XkbBellNotify)
                ++m_bells;
        }
        if (m_bells >= atLeast || deadline.hasExpired())
            return m_bells;
        // The queue is emptied before this wait, since events Xlib has already read no longer wake
        // poll(). Each wait is 1 to 100 ms: with 250 ms left it is 100.
        pollfd watch{ConnectionNumber(m_connection), POLLIN, 0};
        poll(&watch, 1, int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
}

bool XSession::pixel(QPoint point, unsigned *rgb)
{
    const QPoint screen = m_window.topLeft() + point;
    // Reads the root window, so anything covering the program's window is what gets measured.
    XImage *image = XGetImage(m_connection, DefaultRootWindow(m_connection), screen.x(), screen.y(), 1, 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return fail(QStringLiteral("cannot read the screen"));
    *rgb = unsigned(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return true;
}

bool XSession::waitForExit(int timeoutMs)
{
    // waitForFinished() is also false for a program that has already ended, so the state decides
    // then.
    return m_program.waitForFinished(timeoutMs) || m_program.state() == QProcess::NotRunning;
}

QString XSession::programOutput()
{
    // Takes the output out of the process: a second call returns only what came since. Stderr is
    // included, as the channels are merged.
    return QString::fromLocal8Bit(m_program.readAll());
}
