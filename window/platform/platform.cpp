#include "platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPluginLoader>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

const QByteArray x11First = QByteArrayLiteral("xcb;wayland");
const QByteArray waylandFirst = QByteArrayLiteral("wayland;xcb");
// The session bus's address where there is none: libdbus, like Qt, takes it
// for a bus of no transport.
const QByteArray noSessionBus = QByteArrayLiteral("disabled:");

// A message Qt logged while its platform started, kept to be passed on.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// A message handler has no context of its own: what it needs lives here,
// from reportMissingPlatform() to platformStarted(). Qt's threads (the X
// event reader) may log meanwhile too.
struct PlatformStart {
    QMutex lock;
    bool ownChoice = false; // QT_QPA_PLATFORM is the program's list, not the user's
    bool holding = false;
    QByteArray program;
    QString calledAs;
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
};

PlatformStart &platformStart()
{
    static PlatformStart start;
    return start;
}

// The keys of the platform plugins that Qt would find, read from their
// metadata without loading them.
QSet<QString> installedPlatforms()
{
    QStringList folders;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        folders << pluginPath;
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    QSet<QString> keys;
    for (const QString &folder : std::as_const(folders)) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
            if (!metaData.value(QStringLiteral("IID"))
                     .toString()
                     .startsWith(QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
                continue;
            const QJsonObject plugin = metaData.value(QStringLiteral("MetaData")).toObject();
            for (const QJsonValue key : plugin.value(QStringLiteral("Keys")).toArray())
                keys.insert(key.toString().toLower());
        }
    }
    return keys;
}

#if defined(Q_OS_UNIX)
// Whether an X server at the address turns away a client that brings no
// authorisation: it answers the connection setup with Failed or
// Authenticate. A server that is not there, or anything else that takes the
// connection, says neither; each step waits a second at most. Where the
// server accepts the client instead, *screens is the number of its screens.
bool refusesClients(const sockaddr *address, socklen_t length, int *screens)
{
    const int socket = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const timeval wait = {1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait); // Linux gives up connect() too
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The setup: little-endian, protocol 11.0, no authorisation.
    const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The reply starts with its status; a Success carries the number of
    // screens at byte 28, a Failed or Authenticate its reason from byte 8.
    constexpr qsizetype screensAt = 28;
    unsigned char answer[screensAt + 1] = {1};
    iovec reply = {answer, sizeof answer};
    msghdr message = {};
    message.msg_iov = &reply;
    message.msg_iovlen = 1;
    qsizetype received = -1;
    if (::connect(socket, address, length) == 0
        && ::send(socket, setup, sizeof setup, MSG_NOSIGNAL) == qsizetype(sizeof setup))
        received = ::recvmsg(socket, &message, MSG_WAITALL);
    ::close(socket);
    if (received == qsizetype(sizeof answer) && answer[0] == 1)
        *screens = answer[screensAt];
    return received >= 1 && (answer[0] == 0 || answer[0] == 2);
}

bool refusesLocalClients(const QByteArray &path, bool abstract, int *screens)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte; it is not a file.
    const qsizetype offset = abstract ? 1 : 0;
    if (offset + path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(path.cbegin(), path.cend(), address.sun_path + offset);
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return refusesClients(reinterpret_cast<const sockaddr *>(&address), length, screens);
}
#endif

enum class XServer { Refuses, Accepts, Silent, Unknown };

// The screen that DISPLAY names, and where the server accepts clients, the
// number of screens it has.
struct XScreens {
    int screen = 0;
    int count = 0;
};

// Whether an X server where DISPLAY points refuses clients or accepts them,
// DISPLAY read as Xlib reads it: [protocol/][host]:number[.screen], a host
// of "" or "unix" for the local socket, another for TCP port 6000 + number.
XServer xServerOn(const QString &display, XScreens *screens)
{
#if defined(Q_OS_UNIX)
    QString rest = display;
    QString protocol;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash > 0 && slash < rest.lastIndexOf(QLatin1Char(':'))) {
        protocol = rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || rest.startsWith(QLatin1Char('/')))
        return XServer::Unknown;
    QString host = rest.left(colon);
    bool isNumber = false;
    const int number = rest.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (!isNumber || number < 0 || host.endsWith(QLatin1Char(':')))
        return XServer::Unknown;
    screens->screen = rest.mid(colon + 1).section(QLatin1Char('.'), 1, 1).toInt();
    screens->count = 0;
    const auto answer = [screens](bool refuses) {
        return refuses ? XServer::Refuses : screens->count > 0 ? XServer::Accepts : XServer::Silent;
    };
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);

    if (protocol != QLatin1StringView("unix") && !host.isEmpty() && host != QLatin1StringView("unix")) {
        addrinfo hints = {};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *addresses = nullptr;
        const QByteArray port = QByteArray::number(6000 + number);
        if (::getaddrinfo(host.toLocal8Bit().constData(), port.constData(), &hints, &addresses) != 0)
            return XServer::Unknown;
        bool refuses = false;
        for (const addrinfo *address = addresses; address && !refuses && screens->count == 0;
             address = address->ai_next)
            refuses = refusesClients(address->ai_addr, address->ai_addrlen, &screens->count);
        ::freeaddrinfo(addresses);
        return answer(refuses);
    }
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
#if defined(Q_OS_LINUX)
    if (refusesLocalClients(socket, true, &screens->count) || screens->count > 0)
        return answer(screens->count == 0);
#endif
    return answer(refusesLocalClients(socket, false, &screens->count));
#else
    Q_UNUSED(display);
    Q_UNUSED(screens);
    return XServer::Unknown;
#endif
}

bool spoke(const QList<HeldMessage> &held, const char *category)
{
    for (const HeldMessage &message : held) {
        if (message.category == category)
            return true;
    }
    return false;
}

// Whether Qt's Wayland platform said that no compositor took its connection:
// Qt 6.4 and 6.8 log "Failed to create wl_display (reason)" with no category.
bool waylandFoundNoCompositor(const QList<HeldMessage> &held)
{
    for (const HeldMessage &message : held) {
        if (message.category.startsWith("qt.qpa.wayland")
            || message.text.startsWith(QLatin1StringView("Failed to create wl_display")))
            return true;
    }
    return false;
}

// What is wrong and what to do, from the platforms asked for, the displays
// set and what the platforms that started said.
QString noWindowReason(const QList<HeldMessage> &held, const QString &calledAs)
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString x11Display = qEnvironmentVariable("DISPLAY");
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString session = QStringLiteral("start %1 in a desktop session").arg(calledAs);
    if (requested.toLatin1() == x11First && x11Display.isEmpty() && waylandDisplay.isEmpty())
        return QStringLiteral("no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset); ") + session;

    const QSet<QString> installed = installedPlatforms();
    QStringList problems;
    QStringList advice;
    bool needsSession = false;
    const auto advise = [&advice](const QString &what) {
        if (!advice.contains(what))
            advice << what;
    };
    for (const QString &entry : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
        const bool x11 = name == QLatin1StringView("xcb");
        const bool wayland = name.startsWith(QLatin1StringView("wayland"));
        if (x11 && x11Display.isEmpty()) {
            problems << QStringLiteral("no X11 display (DISPLAY is unset)");
            needsSession = true;
        } else if (wayland && waylandDisplay.isEmpty()) {
            problems << QStringLiteral("no Wayland display (WAYLAND_DISPLAY is unset)");
            needsSession = true;
        } else if (!installed.contains(name)) {
            problems << QStringLiteral("the platform \"%1\" is not installed").arg(name);
            advise(wayland ? QStringLiteral("install Qt's Wayland platform (Debian: qt6-wayland)")
                           : QStringLiteral("unset QT_QPA_PLATFORM to use X11 or Wayland"));
        } else if (x11 && spoke(held, "qt.qpa.xcb")) {
            XScreens screens;
            const XServer server = xServerOn(x11Display, &screens);
            if (server == XServer::Refuses) {
                problems << QStringLiteral("the X server on DISPLAY=%1 refused the connection").arg(x11Display);
                advise(QStringLiteral("check XAUTHORITY, or the X server's access control (xhost)"));
            } else if (server == XServer::Accepts && screens.screen >= screens.count) {
                problems << QStringLiteral("screen %1 does not exist on DISPLAY=%2 (the X server there has %3)")
                                .arg(screens.screen)
                                .arg(x11Display,
                                     screens.count == 1 ? QStringLiteral("only screen 0")
                                                        : QStringLiteral("screens 0 to %1").arg(screens.count - 1));
                advise(QStringLiteral("check DISPLAY"));
            } else {
                problems << QStringLiteral("no X server answers on DISPLAY=%1").arg(x11Display);
                advise(QStringLiteral("check DISPLAY"));
                needsSession = true;
            }
        } else if (wayland && waylandFoundNoCompositor(held)) {
            // A name that is no path is a socket in XDG_RUNTIME_DIR.
            const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
            if (waylandDisplay.startsWith(QLatin1Char('/'))) {
                problems << QStringLiteral("no Wayland compositor answers on WAYLAND_DISPLAY=%1").arg(waylandDisplay);
                advise(QStringLiteral("check WAYLAND_DISPLAY"));
            } else if (runtimeDir.isEmpty()) {
                problems << QStringLiteral("no Wayland compositor can be found for WAYLAND_DISPLAY=%1: "
                                           "XDG_RUNTIME_DIR, the folder of its socket, is unset")
                                .arg(waylandDisplay);
                advise(QStringLiteral("check XDG_RUNTIME_DIR"));
            } else {
                problems << QStringLiteral("no Wayland compositor answers on WAYLAND_DISPLAY=%1 (%2)")
                                .arg(waylandDisplay, QDir(runtimeDir).filePath(waylandDisplay));
                advise(QStringLiteral("check WAYLAND_DISPLAY"));
            }
            needsSession = true;
        } else {
            problems << QStringLiteral("the platform \"%1\" could not be started").arg(name);
            advise(QStringLiteral("unset QT_QPA_PLATFORM to use X11 or Wayland"));
        }
    }
    if (needsSession)
        advice << session;
    if (problems.isEmpty())
        problems << QStringLiteral("Qt could start no platform");
    QString reason = problems.join(QStringLiteral(", and "));
    if (!advice.isEmpty())
        reason += QStringLiteral("; ") + advice.join(QStringLiteral(", or "));
    return reason;
}

// Where a later platform of the program's own list started, what Qt said
// while it tried the earlier ones and gave up: its note that it could not
// load a platform closes each attempt, and what its platform code said
// until then (categories qt.qpa.*) was about that attempt. Messages of other
// kinds, and all that comes after, pass on.
QList<HeldMessage> withoutGivenUpAttempts(const QList<HeldMessage> &held)
{
    const QStringList tried = QString::fromLatin1(x11First).split(QLatin1Char(';'));
    const auto givenUp = [&tried](const HeldMessage &message) {
        return message.category == "qt.qpa.plugin"
            && std::any_of(tried.cbegin(), tried.cend(), [&message](const QString &name) {
                   return message.text.startsWith(
                       QStringLiteral("Could not load the Qt platform plugin \"%1\"").arg(name));
               });
    };
    const auto lastGivenUp = std::find_if(held.crbegin(), held.crend(), givenUp);
    if (lastGivenUp == held.crend())
        return held;
    const qsizetype end = held.crend() - lastGivenUp;
    QList<HeldMessage> kept;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (i >= end || !held.at(i).category.startsWith("qt.qpa."))
            kept.append(held.at(i));
    }
    return kept;
}

// The one line where there is no window to open, then status 1.
[[noreturn]] void exitWithNoWindow(const PlatformStart &start, const QString &reason)
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString chosen = start.ownChoice ? QString() : QStringLiteral(" with QT_QPA_PLATFORM=%1").arg(requested);
    const QString line =
        QStringLiteral("%1: cannot open a window%2: %3\n").arg(QString::fromLocal8Bit(start.program), chosen, reason);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    PlatformStart &start = platformStart();
    // Qt's fatal message while it has no platform yet: it would abort next.
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
        const QMutexLocker locked(&start.lock);
#if defined(Q_OS_WIN)
        // Qt has said so in a message box of its own, which the player has
        // closed: a program without a console has no terminal for the line.
        std::_Exit(1);
#else
        exitWithNoWindow(start, noWindowReason(start.held, start.calledAs));
#endif
    }
    if (type == QtFatalMsg) {
        // Any other fatal message goes out as Qt would print it, after those held.
        platformStarted();
        qt_message_output(type, context, text);
        return;
    }
    const QMutexLocker locked(&start.lock);
    start.held.append({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void choosePlatform()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt treats an empty value as no choice, and so does this.
    PlatformStart &start = platformStart();
    const QMutexLocker locked(&start.lock);
    start.ownChoice = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!start.ownChoice)
        return;
    // Read only on a Wayland session: the X11 start looks for no plugin.
    const bool nativeWayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && installedPlatforms().contains(QStringLiteral("wayland"));
    qputenv("QT_QPA_PLATFORM", nativeWayland ? waylandFirst : x11First);
#endif
}

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The accessibility bus's address that the X server publishes on its first
// screen's root window, as at-spi-bus-launcher sets it (AT_SPI_BUS), read on
// Qt's own connection, or nothing.
QByteArray accessibilityBusOnRootWindow(xcb_connection_t *connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    constexpr char name[] = "AT_SPI_BUS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    QByteArray address;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr);
        if (property && property->format == 8)
            address = QByteArray(static_cast<const char *>(xcb_get_property_value(property)),
                                 xcb_get_property_value_length(property));
        std::free(property);
    }
    std::free(atom);
    return address;
}
#endif

} // namespace

void startNoSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // libdbus, like Qt, takes an empty address for none.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // Without an address libdbus looks for the user's bus here, as a socket
    // of the user's own, and autolaunches only where there is none.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    struct stat userBus = {};
    if (!runtimeDir.isEmpty() && ::stat((runtimeDir + "/bus").constData(), &userBus) == 0 && S_ISSOCK(userBus.st_mode)
        && userBus.st_uid == ::getuid())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", noSessionBus);
#endif
}

void useAccessibilityBusOfRootWindow()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt finds the accessibility bus through the session bus, and reads the
    // address that the X root window publishes only where it has one: given
    // the address, it connects to the bus itself, where screen readers are.
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") != noSessionBus || !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    // The offscreen platform may answer for X11 too, with no connection.
    if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const QByteArray address = accessibilityBusOnRootWindow(connection);
    if (!address.isEmpty())
        qputenv("AT_SPI_BUS_ADDRESS", address);
#endif
}

void reportMissingPlatform(const char *program, const QString &calledAs)
{
    PlatformStart &start = platformStart();
    const QMutexLocker locked(&start.lock);
    if (start.holding)
        return;
    start.holding = true;
    start.program = program;
    start.calledAs = calledAs;
    start.previous = qInstallMessageHandler(holdWhileStarting);
}

void platformStarted()
{
    PlatformStart &start = platformStart();
    QList<HeldMessage> held;
    {
        const QMutexLocker locked(&start.lock);
        if (!start.holding)
            return;
        // A platform that started with no screen (a compositor with no
        // output) would have the window placed on none.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QGuiApplication::primaryScreen()) {
            const QString advice = start.ownChoice
                ? QStringLiteral("connect a monitor, or start %1 in a desktop session").arg(start.calledAs)
                : QStringLiteral("unset QT_QPA_PLATFORM to use X11 or Wayland");
            exitWithNoWindow(
                start,
                QStringLiteral("the platform \"%1\" has no screen; %2").arg(QGuiApplication::platformName(), advice));
        }
        start.holding = false;
        qInstallMessageHandler(start.previous);
        held.swap(start.held);
        // The platform that the user chose says all it has to say.
        if (start.ownChoice)
            held = withoutGivenUpAttempts(held);
    }
    for (const HeldMessage &message : std::as_const(held)) {
        const QMessageLogContext context(message.file.isEmpty() ? nullptr : message.file.constData(), message.line,
                                         message.function.isEmpty() ? nullptr : message.function.constData(),
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace platform
