#include "xvfbsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/prctl.h>

// Xlib last: its macros (None, Bool, KeyPress...) would clash with Qt's names.
#include "xkbbells.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// A painting in progress shows as a difference between two screenshots
// this far apart.
constexpr unsigned long screenshotInterval = 100; // ms

// The program reaches this server through xcb. The rest of its environment
// is the test's, which tests/xsession/hermetic has set.
QProcessEnvironment forThisServer(QProcessEnvironment environment, const QString &display)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

// The first line that a process prints on stdout, without its end; empty if
// none comes within the timeout.
QByteArray firstLine(QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

// A window's property of the type (or AnyPropertyType) in the format: its
// first items, at most length 32-bit units of them, as Xlib hands them over
// (each 32-bit item as a long); empty where it is not set, is of another
// type or format, or the window is gone.
QByteArray property(Display *display, Window window, Atom name, Atom type, long length, int format)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QByteArray bytes;
    if (XGetWindowProperty(display, window, name, 0, length, False, type, &actualType, &actualFormat, &items, &after,
                           &data)
            == Success
        && (type == AnyPropertyType || actualType == type) && actualFormat == format) {
        const qsizetype itemSize = format == 32 ? qsizetype(sizeof(long)) : format / 8;
        bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(items) * itemSize);
    }
    if (data)
        XFree(data);
    return bytes;
}

// The first values, at most count, of a window's property of 32-bit items
// of the type; none where it is not set.
QList<long> longProperty(Display *display, Window window, Atom name, Atom type, long count)
{
    const QByteArray bytes = property(display, window, name, type, count, 32);
    QList<long> values(bytes.size() / qsizetype(sizeof(long)));
    if (!values.isEmpty())
        std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * sizeof(long));
    return values;
}

// A window's name as the window manager shows it: _NET_WM_NAME, or else
// WM_NAME; empty where it has none or is gone.
QByteArray windowName(Display *display, Window window)
{
    for (const Atom name : {XInternAtom(display, "_NET_WM_NAME", False), Atom(XA_WM_NAME)}) {
        const QByteArray text = property(display, window, name, AnyPropertyType, 1024, 8);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// The first viewable window of that name below the parent, at any depth (in
// a window manager's frame too). Windows that other clients destroy while it
// looks are passed over: their requests fail, and the session's error
// handler ignores the errors.
Window viewableWindowNamed(Display *display, Window parent, const QByteArray &name)
{
    Window root = 0;
    Window grandparent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &grandparent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        found = windowName(display, children[i]) == name ? children[i]
                                                         : viewableWindowNamed(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

XvfbSession::XvfbSession()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
}

XvfbSession::~XvfbSession()
{
    stop(m_program);
    stop(m_windowManager);
    stop(m_bus);
    if (m_connection)
        XCloseDisplay(m_connection);
    stop(m_server);
}

bool XvfbSession::startServer(QSize screenSize)
{
    const QString screenGeometry = QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height());
    const QString xvfb = toolPath(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    const QString log = m_runtimeDir.filePath(QStringLiteral("xvfb.log"));
    m_server.setStandardErrorFile(log);
    // -displayfd 1: the server chooses a display that no other server holds
    // (it tries the next while binding its socket fails) and writes the
    // number to stdout once it accepts connections.
    if (!startProcess(m_server,
                      {xvfb, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screenGeometry, QStringLiteral("-dpi"), QStringLiteral("96"),
                       QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                      m_environment))
        return false;
    bool isNumber = false;
    const int number = firstLine(m_server, 10000).toInt(&isNumber);
    if (!isNumber)
        return fail(QStringLiteral("Xvfb gave no display within 10 s; it said: %1").arg(fileText(log)));
    m_display = QStringLiteral(":%1").arg(number);
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);
    return listen();
}

bool XvfbSession::startWindowManager(const QList<Panel> &panels)
{
    const QString openbox = toolPath(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    // An empty configuration: Openbox's own defaults, whatever the system's
    // configuration says.
    const QString configuration = m_runtimeDir.filePath(QStringLiteral("openbox.xml"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write("<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n") < 0)
        return fail(QStringLiteral("cannot write %1").arg(configuration));
    file.close();

    // The panels, and a window that shows when Openbox has started, are on
    // the screen before it starts: it takes the windows it finds once it is
    // ready. (A window mapped while it starts can wait unseen in its queue.)
    QList<QRect> strips;
    for (const Panel &panel : panels)
        strips.append(createPanel(panel));
    const Window probe = XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(m_connection, probe);
    XSync(m_connection, False);

    const QString log = m_runtimeDir.filePath(QStringLiteral("openbox.log"));
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.setStandardOutputFile(log);
    if (!startProcess(m_windowManager,
                      {openbox, QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), configuration},
                      m_environment))
        return false;
    // A window manager gives each window that it manages a WM_STATE.
    const Atom state = XInternAtom(m_connection, "WM_STATE", False);
    const bool ready = waitUntil([&] { return !longProperty(m_connection, probe, state, state, 2).isEmpty(); }, 10000);
    XDestroyWindow(m_connection, probe);
    XFlush(m_connection);
    if (!ready)
        return fail(QStringLiteral("Openbox did not manage %1 within 10 s; it said: %2").arg(m_display, fileText(log)));

    const auto leftOut = [&] {
        const QRect area = workArea();
        return std::none_of(strips.cbegin(), strips.cend(), [&](const QRect &strip) { return area.intersects(strip); });
    };
    if (!waitUntil(leftOut, 10000)) {
        const QRect area = workArea();
        return fail(QStringLiteral("Openbox's work area %1x%2+%3+%4 still holds a panel after 10 s")
                        .arg(area.width())
                        .arg(area.height())
                        .arg(area.x())
                        .arg(area.y()));
    }
    return true;
}

QRect XvfbSession::createPanel(const Panel &panel)
{
    // The strut as _NET_WM_STRUT_PARTIAL gives it: the thickness reserved at
    // the left, right, top and bottom edge, then the range of each along its
    // edge, first and last pixel.
    QRect strip;
    long strut[12] = {};
    const int width = m_screen.width();
    const int height = m_screen.height();
    const int thickness = panel.thickness;
    switch (panel.edge) {
    case Qt::LeftEdge:
        strip = QRect(0, 0, thickness, height);
        strut[0] = thickness;
        strut[5] = height - 1;
        break;
    case Qt::RightEdge:
        strip = QRect(width - thickness, 0, thickness, height);
        strut[1] = thickness;
        strut[7] = height - 1;
        break;
    case Qt::TopEdge:
        strip = QRect(0, 0, width, thickness);
        strut[2] = thickness;
        strut[9] = width - 1;
        break;
    case Qt::BottomEdge:
        strip = QRect(0, height - thickness, width, thickness);
        strut[3] = thickness;
        strut[11] = width - 1;
        break;
    }

    const Window window = XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), strip.x(), strip.y(),
                                              unsigned(strip.width()), unsigned(strip.height()), 0, 0, 0x404040);
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = strip.x();
    place.y = strip.y();
    place.width = strip.width();
    place.height = strip.height();
    XSetWMNormalHints(m_connection, window, &place);
    const Atom dock = XInternAtom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(m_connection, window, XInternAtom(m_connection, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    XChangeProperty(m_connection, window, XInternAtom(m_connection, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
    XChangeProperty(m_connection, window, XInternAtom(m_connection, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 4);
    XMapWindow(m_connection, window);
    return strip;
}

QRect XvfbSession::workArea()
{
    // The first desktop's x, y, width and height, as Qt reads it.
    const QList<long> area = longProperty(m_connection, DefaultRootWindow(m_connection),
                                          XInternAtom(m_connection, "_NET_WORKAREA", False), XA_CARDINAL, 4);
    if (area.size() < 4)
        return QRect(QPoint(0, 0), m_screen);
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QStringList XvfbSession::windowClass()
{
    // Two texts, each ended by a zero byte.
    const QByteArray names = property(m_connection, m_windowId.toULong(), XA_WM_CLASS, XA_STRING, 1024, 8);
    QStringList texts;
    for (const QByteArray &name : names.split('\0'))
        texts.append(QString::fromLatin1(name));
    if (names.endsWith('\0'))
        texts.removeLast();
    return texts;
}

QList<QSize> XvfbSession::windowIconSizes()
{
    // Each image is its width, its height and then its pixels; the largest
    // icon a window carries is far below 1 << 22 items.
    const QList<long> icon = longProperty(m_connection, m_windowId.toULong(),
                                          XInternAtom(m_connection, "_NET_WM_ICON", False), XA_CARDINAL, 1 << 22);
    QList<QSize> sizes;
    for (qsizetype at = 0; at + 2 <= icon.size();) {
        const QSize size(int(icon[at]), int(icon[at + 1]));
        sizes.append(size);
        at += 2 + qsizetype(size.width()) * size.height();
    }
    return sizes;
}

bool XvfbSession::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool XvfbSession::startSessionBus()
{
    const QString dbusDaemon = toolPath(QStringLiteral("dbus-daemon"));
    if (dbusDaemon.isEmpty())
        return false;
    const QString log = m_runtimeDir.filePath(QStringLiteral("dbus-daemon.log"));
    const QString socketDir = m_runtimeDir.filePath(QStringLiteral("bus"));
    if (!QDir().mkdir(socketDir))
        return fail(QStringLiteral("cannot make %1").arg(socketDir));
    m_bus.setStandardErrorFile(log);
    // The session bus's configuration, listening in a folder of the session's.
    if (!startProcess(m_bus,
                      {dbusDaemon, QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--address=unix:dir=") + socketDir, QStringLiteral("--print-address=1")},
                      m_environment))
        return false;
    m_busAddress = QString::fromLocal8Bit(firstLine(m_bus, 10000));
    if (m_busAddress.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address within 10 s; it said: %1").arg(fileText(log)));
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return true;
}

// Opens the test's own connection: bells, the server's clock, the screen.
bool XvfbSession::listen()
{
    // A failed request (a window already gone, say) is told by its result;
    // Xlib's default handler would end the test process.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });

    std::string error;
    m_connection = xkbbells::open(m_display.toLocal8Bit().constData(), &m_xkbEventBase, &error);
    if (!m_connection)
        return fail(QString::fromStdString(error));

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_clockWindow = XCreateWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 1, 1, 0, 0, InputOnly,
                                  CopyFromParent, CWEventMask, &attributes);
    m_clockAtom = XInternAtom(m_connection, "KEYFRENZY_TEST_CLOCK", False);
    m_screen = QSize(DisplayWidth(m_connection, DefaultScreen(m_connection)),
                     DisplayHeight(m_connection, DefaultScreen(m_connection)));
    m_startTime = serverClock();
    return true;
}

bool XvfbSession::setRootProperty(const QByteArray &name, const QByteArray &value)
{
    if (!m_connection)
        return fail(QStringLiteral("no server"));
    const Atom property = XInternAtom(m_connection, name.constData(), False);
    XChangeProperty(m_connection, DefaultRootWindow(m_connection), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
    XSync(m_connection, False);
    return true;
}

bool XvfbSession::startProgram(const QString &program, const Launch &launch)
{
    const QString log = m_runtimeDir.filePath(QStringLiteral("program.log"));
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(log);
    m_program.setWorkingDirectory(launch.workingDirectory);
    QProcessEnvironment environment = launch.environment.value_or(m_environment);
    if (!launch.environment)
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    if (!startProcess(m_program, launch.wrapper + QStringList{program}, forThisServer(environment, m_display)))
        return false;

    // Searched on the session's own connection, not with `xdotool search`:
    // xdotool gives up on the first window that another client destroys
    // while it walks the tree (a window manager's or panel's, at start).
    Window window = 0;
    waitUntil(
        [&] {
            window = viewableWindowNamed(m_connection, DefaultRootWindow(m_connection), "KEY-FRENZY");
            return window != 0 || m_program.state() == QProcess::NotRunning || m_program.waitForFinished(0);
        },
        20000);
    if (!window) {
        return fail(QStringLiteral("no window KEY-FRENZY was mapped on %1 within 20 s; the program printed: %2")
                        .arg(m_display, programOutput()));
    }
    m_windowId = QString::number(window);

    // The client area's corner on the screen, also inside a window manager's
    // frame (xdotool's getwindowgeometry adds the client's place in the frame).
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(m_connection, window, &attributes)
        || !XTranslateCoordinates(m_connection, window, DefaultRootWindow(m_connection), 0, 0, &x, &y, &child))
        return fail(QStringLiteral("cannot read the geometry of the window %1").arg(m_windowId));
    m_window = QRect(x, y, attributes.width, attributes.height);
    // The server sends the key presses to every client that selects them on
    // the window, this one as well as the program: each stamped alike.
    XSelectInput(m_connection, window, KeyPressMask);
    XSync(m_connection, False);

    return run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId});
}

bool XvfbSession::type(const QString &text)
{
    // No --window: events sent to a window are synthetic, and Qt drops
    // their modifiers. XTest events go to the window with the focus.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool XvfbSession::typeBurst(const QString &text)
{
    // Through XTest on the session's own connection, with no round trip
    // between the keys: the server takes them as fast as it reads them.
    QList<KeyCode> codes;
    for (const QChar character : text) {
        const KeyCode code = character.unicode() < 0x80 && (character.isLower() || character.isDigit())
            ? XKeysymToKeycode(m_connection, KeySym(character.unicode()))
            : 0;
        if (!code)
            return fail(QStringLiteral("no unshifted key types \"%1\"").arg(character));
        codes.append(code);
    }
    for (const KeyCode code : codes) {
        XTestFakeKeyEvent(m_connection, code, True, CurrentTime);
        XTestFakeKeyEvent(m_connection, code, False, CurrentTime);
    }
    XSync(m_connection, False);
    return true;
}

bool XvfbSession::click(QPoint point)
{
    const QPoint onScreen = m_window.topLeft() + point;
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
                QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool XvfbSession::closeWindow()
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
    XFlush(m_connection);
    return true;
}

void XvfbSession::ringBell()
{
    XBell(m_connection, 0);
    XFlush(m_connection);
}

QList<qint64> XvfbSession::bells(int atLeast, int timeoutMs)
{
    takeEvents([&] { return m_bells.size() >= atLeast; }, timeoutMs);
    return m_bells;
}

QList<qint64> XvfbSession::keyPresses(int atLeast, int timeoutMs)
{
    takeEvents([&] { return m_keyPresses.size() >= atLeast; }, timeoutMs);
    return m_keyPresses;
}

void XvfbSession::takeEvents(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (XPending(m_connection)) {
            XEvent event;
            XNextEvent(m_connection, &event);
            unsigned long time = 0;
            if (xkbbells::isBell(event, m_xkbEventBase, &time))
                m_bells.append(qint64(quint32(time - m_startTime)));
            else if (event.type == KeyPress)
                m_keyPresses.append(qint64(quint32(event.xkey.time - m_startTime)));
        }
        if (done() || deadline.hasExpired())
            return;
        pollfd watch{ConnectionNumber(m_connection), POLLIN, 0};
        poll(&watch, 1, int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
}

qint64 XvfbSession::serverTime()
{
    return qint64(quint32(serverClock() - m_startTime));
}

unsigned long XvfbSession::serverClock()
{
    // The server stamps a property change with its clock, the one it stamps
    // bells with; other events wait in the queue meanwhile.
    XChangeProperty(m_connection, m_clockWindow, m_clockAtom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(m_connection, m_clockWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}

QImage XvfbSession::grab(const QRect &area)
{
    XImage *image = XGetImage(m_connection, DefaultRootWindow(m_connection), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image) {
        fail(QStringLiteral("cannot read %1,%2 %3x%4 of the screen of %5")
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height())
                 .arg(m_display));
        return {};
    }
    QImage shot;
    if (image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
        shot = QImage(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shot.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                line[x] = 0xFF000000u | (QRgb(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    } else {
        fail(QStringLiteral("the screen of %1 is not 24-bit RGB").arg(m_display));
    }
    XDestroyImage(image);
    return shot;
}

QImage XvfbSession::screenshot()
{
    return grab(m_window);
}

QImage XvfbSession::waitFor(const std::function<bool(const QImage &)> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage previous;
    for (;;) {
        const QImage shot = screenshot();
        if (shot.isNull() || (done(shot) && shot == previous) || deadline.hasExpired())
            return shot;
        previous = shot;
        QThread::msleep(screenshotInterval);
    }
}

QImage XvfbSession::settledScreenshot(int timeoutMs)
{
    return waitFor([](const QImage &) { return true; }, timeoutMs);
}

bool XvfbSession::pixel(QPoint point, unsigned *rgb)
{
    const QImage dot = grab(QRect(m_window.topLeft() + point, QSize(1, 1)));
    if (dot.isNull())
        return false;
    *rgb = dot.pixel(0, 0) & 0xFFFFFFu;
    return true;
}

bool XvfbSession::waitForExit(int timeoutMs)
{
    return m_program.waitForFinished(timeoutMs) || m_program.state() == QProcess::NotRunning;
}

QString XvfbSession::programOutput() const
{
    return fileText(m_runtimeDir.filePath(QStringLiteral("program.log")));
}

bool XvfbSession::startProcess(QProcess &process, const QStringList &command, const QProcessEnvironment &environment)
{
    const QString &tool = command.constFirst();
    const QString path = tool.contains(QLatin1Char('/')) ? tool : toolPath(tool);
    if (path.isEmpty())
        return false;
    process.setProcessEnvironment(environment);
    // Nothing outlives the test process, even when it is killed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(path, command.mid(1));
    if (!process.waitForStarted(5000))
        return fail(QStringLiteral("%1 did not start: %2").arg(path, process.errorString()));
    return true;
}

bool XvfbSession::run(const QString &tool, const QStringList &arguments, QByteArray *output, int timeoutMs)
{
    QProcess process;
    const QStringList command = QStringList{tool} + arguments;
    if (!startProcess(process, command, m_environment))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        stop(process);
        return fail(
            QStringLiteral("`%1` did not finish within %2 ms").arg(command.join(QLatin1Char(' '))).arg(timeoutMs));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return fail(QStringLiteral("`%1` failed with exit code %2: %3")
                        .arg(command.join(QLatin1Char(' ')))
                        .arg(process.exitCode())
                        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QString XvfbSession::toolPath(const QString &tool)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        fail(QStringLiteral("%1 is not installed: scripts/install-deps installs what the tests need").arg(tool));
    return path;
}

void XvfbSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool XvfbSession::fail(const QString &message)
{
    m_error = message;
    return false;
}
