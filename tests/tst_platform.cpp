// The window-system platform that the program asks Qt for: xcb, falling
// back to Wayland, unless the user has chosen one; and the session bus that
// it leaves alone, or replaces with none where the session has none.

#include "window/forms/platform.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void sessionBus_data();
    void sessionBus();

private:
    // The variables that the tests change, as they were before.
    QHash<QByteArray, std::optional<QByteArray>> saved;
};

namespace {

const QByteArrayList variables = {"QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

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
    for (const QByteArray &name : variables)
        saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void TestPlatform::cleanup()
{
    for (const QByteArray &name : variables)
        setOrUnset(name, saved.value(name));
}

void TestPlatform::choice_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unset") << false << QByteArray() << QByteArray("xcb;wayland");
    // Qt itself takes an empty value for no choice.
    QTest::newRow("empty") << true << QByteArray("") << QByteArray("xcb;wayland");
    QTest::newRow("wayland") << true << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("offscreen") << true << QByteArray("offscreen") << QByteArray("offscreen");
    QTest::newRow("xcb") << true << QByteArray("xcb") << QByteArray("xcb");
    QTest::newRow("a list") << true << QByteArray("wayland;xcb") << QByteArray("wayland;xcb");
}

void TestPlatform::choice()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("Only X11 and Wayland systems have a choice to make");
#endif
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);

    setOrUnset("QT_QPA_PLATFORM", set ? std::optional(value) : std::nullopt);

    forms::preferX11Platform();

    QVERIFY(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
}

void TestPlatform::sessionBus_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("runtimeBus"); // what $XDG_RUNTIME_DIR/bus is: "socket", "file" or nothing
    QTest::addColumn<bool>("disabled");      // the address becomes one of no transport

    QTest::newRow("no bus") << false << QByteArray() << QString() << true;
    QTest::newRow("empty") << true << QByteArray("") << QString() << true;
    QTest::newRow("a file where the user's bus would be") << false << QByteArray() << QStringLiteral("file") << true;
    QTest::newRow("the session's bus")
        << true << QByteArray("unix:path=/run/user/1000/bus,guid=0123") << QString() << false;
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

    forms::startNoSessionBus();

    if (disabled) {
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
    } else {
        QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), set);
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address);
    }
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
