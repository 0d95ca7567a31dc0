// The window-system platform that the program asks Qt for: Wayland on a
// Wayland session, xcb on any other, each falling back to the other, unless
// the user has chosen one; what Qt said while it
// started, passed on once it has; and the session bus that the program
// leaves alone, or replaces with none where the session has none.

#include "window/platform/platform.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Puts environment variables into a chosen state, calls the forms functions that read or change
// them, and compares the environment or the logged messages afterwards. QtTest runs init() and
// cleanup() around every data row, so a row can change the saved variables without affecting the
// next. The message test plays Qt's part itself: it logs what a starting platform would log and
// records what gets through to a handler of its own. The bus test points the program at a
// temporary runtime directory that holds a socket, a plain file or nothing.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void messagesAfterTheStart_data();
    void messagesAfterTheStart();
    void sessionBus_data();
    void sessionBus();

private:
    // The variables that the tests change, as they were before.
    QHash<QByteArray, std::optional<QByteArray>> saved;
};

namespace {

const QByteArrayList variables = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

// No value removes the variable, while an empty array sets it to an empty string. The rows for an
// unset and for an empty variable depend on that difference.
void setOrUnset(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

void TestPlatform::init()
{
    // qgetenv() returns an empty array for an unset variable and for an empty one alike, so
    // whether it is set is asked first and kept as nullopt.
    for (const QByteArray &name : variables)
        saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void TestPlatform::cleanup()
{
    // QtTest calls cleanup() after a failed row too, so an early return from a test still gets the
    // variables back.
    for (const QByteArray &name : variables)
        setOrUnset(name, saved.value(name));
}

void TestPlatform::choice_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("waylandDisplay"); // empty: unset
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unset") << false << QByteArray() << QByteArray() << QByteArray("xcb;wayland");
    // Qt itself takes an empty value for no choice.
    QTest::newRow("empty") << true << QByteArray("") << QByteArray() << QByteArray("xcb;wayland");
    // Qt's Wayland platform is installed with the test packages (qt6-wayland).
    QTest::newRow("Wayland session") << false << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland;xcb");
    QTest::newRow("Wayland session, empty")
        << true << QByteArray("") << QByteArray("wayland-1") << QByteArray("wayland;xcb");
    QTest::newRow("wayland") << true << QByteArray("wayland") << QByteArray() << QByteArray("wayland");
    QTest::newRow("offscreen") << true << QByteArray("offscreen") << QByteArray() << QByteArray("offscreen");
    QTest::newRow("xcb") << true << QByteArray("xcb") << QByteArray() << QByteArray("xcb");
    QTest::newRow("xcb on a Wayland session")
        << true << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray("xcb");
    QTest::newRow("a list") << true << QByteArray("wayland;xcb") << QByteArray() << QByteArray("wayland;xcb");
}

void TestPlatform::choice()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("Only X11 and Wayland systems have a choice to make");
#endif
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, expected);

    setOrUnset("QT_QPA_PLATFORM", set ? std::optional(value) : std::nullopt);
    setOrUnset("WAYLAND_DISPLAY", waylandDisplay.isEmpty() ? std::nullopt : std::optional(waylandDisplay));

    platform::choosePlatform();

    QVERIFY(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
}

namespace {

// Messages, as "w category: text" (warning; i: info, d: debug), in the order
// Qt logs them.
QStringList passedOn;

// Writes a message in the form that the data rows use, so that passedOn compares directly with
// them. Critical and fatal messages get a question mark, which matches no row.
void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const char kind = type == QtWarningMsg ? 'w' : type == QtInfoMsg ? 'i' : type == QtDebugMsg ? 'd' : '?';
    passedOn << QString(QLatin1Char(kind)) + QLatin1Char(' ') + QLatin1String(context.category) + QStringLiteral(": ")
            + text;
}

// The reverse of keep(). From "w qt.qpa.xcb: could not connect" the second word, less its colon,
// is the category, and everything after the first ": " is the text, so later colons such as those
// in "XCB error: 3" stay in it.
void log(const QString &message)
{
    const QString category = message.section(QLatin1Char(' '), 1, 1).chopped(1);
    const QByteArray name = category.toLatin1();
    const QString text = message.section(QLatin1String(": "), 1);
    // The logger keeps only a pointer to the category name, so the byte array must outlive the
    // calls below.
    const QMessageLogger logger(nullptr, 0, nullptr, name.constData());
    // The text is passed as an argument, not as the format, so a percent sign in it stays as it
    // is.
    if (message.startsWith(QLatin1Char('w')))
        logger.warning("%ls", qUtf16Printable(text));
    else if (message.startsWith(QLatin1Char('i')))
        logger.info("%ls", qUtf16Printable(text));
    else
        logger.debug("%ls", qUtf16Printable(text));
}

} // namespace

void TestPlatform::messagesAfterTheStart_data()
{
    QTest::addColumn<bool>("ownList"); // QT_QPA_PLATFORM unset, so the list is the program's
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("passed");

    // What Qt logs where no X server answers and it goes on to Wayland.
    const QString noServer = QStringLiteral("w qt.qpa.xcb: could not connect to display :99");
    const QString givenUp = QStringLiteral(
        "i qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
    const QString cursorLibrary = QStringLiteral(
        "i qt.qpa.plugin: From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed to load the Qt xcb platform plugin.");
    const QString fromWayland = QStringLiteral("w qt.qpa.wayland: Wayland does not support QWindow::requestActivate()");
    const QString xcbError = QStringLiteral("w qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)");
    // Where the Wayland compositor is gone and it goes on to X11.
    const QString noCompositor = QStringLiteral(
        "w qt.qpa.wayland: Failed to create wl_display (No such file or directory)");
    const QString waylandGivenUp = QStringLiteral(
        "i qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");

    QTest::newRow("Qt 6.4 falls back to Wayland")
        << true << QStringList{noServer, givenUp, fromWayland} << QStringList{fromWayland};
    QTest::newRow("Qt 6.8 falls back to Wayland")
        << true << QStringList{noServer, cursorLibrary, givenUp} << QStringList();
    QTest::newRow("Wayland falls back to X11")
        << true << QStringList{noCompositor, waylandGivenUp, xcbError} << QStringList{xcbError};
    QTest::newRow("the user's own list") << false << QStringList{noServer, givenUp, fromWayland}
                                         << QStringList{noServer, givenUp, fromWayland};
    QTest::newRow("X11 runs") << true << QStringList{xcbError} << QStringList{xcbError};
    // Not the platform's: the program's own, or the environment's.
    const QString other = QStringLiteral("w default: QStandardPaths: wrong permissions on runtime directory");
    QTest::newRow("another message while X11 is tried")
        << true << QStringList{other, noServer, givenUp} << QStringList{other};
}

void TestPlatform::messagesAfterTheStart()
{
    QFETCH(bool, ownList);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, passed);

    setOrUnset("QT_QPA_PLATFORM", ownList ? std::nullopt : std::optional(QByteArray("xcb;wayland")));
    platform::choosePlatform();
    passedOn.clear();
    qInstallMessageHandler(keep);
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(nullptr); });
    platform::reportMissingPlatform("tst_platform", QStringLiteral("the test"));
    for (const QString &message : std::as_const(logged))
        log(message);
    QCOMPARE(passedOn, QStringList()); // held while the platform starts
    platform::platformStarted();
    QCOMPARE(passedOn, passed);
}

void TestPlatform::sessionBus_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("runtimeBus"); // what $XDG_RUNTIME_DIR/bus is: "socket", "file" or nothing
    QTest::addColumn<bool>("disabled");      // the address becomes one of no transport

    // The address is disabled only where it is unset or empty and no socket lies at the bus path.
    QTest::newRow("no bus") << false << QByteArray() << QString() << true;
    QTest::newRow("empty") << true << QByteArray("") << QString() << true;
    // Something at the path is not enough; it has to be a socket.
    QTest::newRow("a file where the user's bus would be") << false << QByteArray() << QStringLiteral("file") << true;
    // The runtime directory is empty in this row, so the address alone must be enough to be left
    // as it is.
    QTest::newRow("the session's bus") << true << QByteArray("unix:path=/run/user/1000/bus,guid=0123") << QString()
                                       << false;
    // libdbus finds this bus itself.
    QTest::newRow("the user's bus") << false << QByteArray() << QStringLiteral("socket") << false;
    QTest::newRow("empty, the user's bus") << true << QByteArray("") << QStringLiteral("socket") << false;
}

void TestPlatform::sessionBus()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("Only X11 and Wayland systems start a session bus of their own");
#endif
    QFETCH(bool, set);
    QFETCH(QByteArray, address);
    QFETCH(QString, runtimeBus);
    QFETCH(bool, disabled);

    QTemporaryDir runtimeDir;
    QVERIFY(runtimeDir.isValid());
    const QString busPath = runtimeDir.filePath(QStringLiteral("bus"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listening >= 0);
    const auto closeSocket = qScopeGuard([listening] { ::close(listening); });
    if (runtimeBus == QLatin1String("socket")) {
        sockaddr_un socketAddress = {};
        socketAddress.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(busPath);
        QVERIFY(size_t(path.size()) < sizeof socketAddress.sun_path);
        qstrcpy(socketAddress.sun_path, path.constData());
        QVERIFY(::bind(listening, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof socketAddress) == 0);
        QVERIFY(::listen(listening, 1) == 0);
    } else if (runtimeBus == QLatin1String("file")) {
        QFile file(busPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    setOrUnset("DBUS_SESSION_BUS_ADDRESS", set ? std::optional(address) : std::nullopt);

    platform::startNoSessionBus();

    if (disabled) {
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    } else {
        QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), set);
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address);
    }
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
