// Where the program can open no window (no display, no X server answering
// or one refusing, a screen or a compositor that is not there, a platform
// not installed or one with no screen) it says so in one line on stderr,
// with what to do, and exits with status 1: no abort, no core dump, none of
// Qt's plugin diagnostics (what the libraries print themselves comes before
// it: an X server's reason for refusing, which Xlib prints, and libwayland's
// complaint of no XDG_RUNTIME_DIR). The built program, run in an environment
// of the test's making, on an X server of the test's own that asks for a
// cookie or on one that has a single screen, and with a Wayland display where
// no compositor listens.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A local TCP port that the system chose, taken but not listened on: a
// connection to it is refused, as to an X display whose server is gone. The
// port is held for as long as the object lives, so nothing else can start
// listening there.
class RefusingPort
{
public:
    RefusingPort()
    {
        // X display n listens on TCP port 6000 + n; the system's ports for
        // its own choice lie above that.
        for (int attempt = 0; attempt < 10 && m_display < 0; ++attempt) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = 0;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
                && ntohs(address.sin_port) > 6000) {
                m_socket = socket;
                m_display = ntohs(address.sin_port) - 6000;
            } else {
                ::close(socket);
            }
        }
    }
    ~RefusingPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Q_DISABLE_COPY_MOVE(RefusingPort)

    // The display as DISPLAY names it, or empty when the system gave no port.
    QString display() const { return m_display < 0 ? QString() : QStringLiteral("127.0.0.1:%1").arg(m_display); }

private:
    int m_socket = -1;
    int m_display = -1;
};

// One entry of an X authority file, as xauth writes it, for every host and
// display: the MIT-MAGIC-COOKIE-1 that a server started with -auth accepts.
QByteArray authority(const QByteArray &cookie)
{
    // Each field: its length, two bytes in network order, then its bytes.
    const auto field = [](const QByteArray &bytes) {
        QByteArray length;
        length.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xFF));
        return length + bytes;
    };
    const QByteArray familyWild("\xFF\xFF", 2);
    return familyWild + field({}) + field({}) + field("MIT-MAGIC-COOKIE-1") + field(cookie);
}

// Xvfb on a display of its own choice, with one screen, accepting only
// clients that bring the cookie of its authority file, or any client where
// there is none.
class GuardedServer
{
public:
    GuardedServer(const QString &authorityFile, const QString &log)
    {
        // Its messages go to a file: a pipe that nobody reads would fill and stop it.
        m_server.setStandardErrorFile(log);
        QStringList arguments = {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-noreset")};
        if (!authorityFile.isEmpty())
            arguments << QStringLiteral("-auth") << authorityFile;
        m_server.start(QStringLiteral("Xvfb"), arguments);
        // It writes the display's number once it accepts connections.
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        bool isNumber = false;
        const int display = number.trimmed().toInt(&isNumber);
        if (isNumber)
            m_display = QStringLiteral(":%1").arg(display);
    }
    ~GuardedServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(GuardedServer)

    // Empty when the server did not start.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace

class TestNoWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLineAndStatus1_data();
    void oneLineAndStatus1();
};

void TestNoWindow::oneLineAndStatus1_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: unset
    // "dead": an X display that refuses; "guarded": Xvfb with -auth; "screen 7":
    // screen 7 of an Xvfb that accepts every client and has one screen
    QTest::addColumn<QString>("display");
    QTest::addColumn<QByteArray>("cookie");   // for "guarded": the client's cookie; empty: none
    QTest::addColumn<QString>("librarySays"); // what Xlib or libwayland prints first
    QTest::addColumn<QString>("expected");    // %1: that display; {socket}: the Wayland socket's path
    // WAYLAND_DISPLAY, where no compositor listens: "name", a name in
    // XDG_RUNTIME_DIR; "path", a path; "name, no runtime folder", a name with
    // XDG_RUNTIME_DIR unset; empty: unset
    QTest::addColumn<QString>("wayland");
    // Written as platform.json in the program's working folder; empty: none.
    QTest::addColumn<QByteArray>("platformConfig");

    QTest::newRow("no display at all")
        << QString() << QString() << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window: no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY "
                          "are unset); start the game in a desktop session")
        << QString() << QByteArray();
    QTest::newRow("a platform that is not installed")
        << QStringLiteral("nonesuch") << QString() << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=nonesuch: the platform \"nonesuch\" "
                          "is not installed; unset QT_QPA_PLATFORM to use X11 or Wayland")
        << QString() << QByteArray();
    QTest::newRow("X11 chosen, no display")
        << QStringLiteral("xcb") << QString() << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=xcb: no X11 display (DISPLAY is "
                          "unset); start the game in a desktop session")
        << QString() << QByteArray();
    QTest::newRow("no X server answers")
        << QString() << QStringLiteral("dead") << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window: no X server answers on DISPLAY=%1, and no Wayland "
                          "display (WAYLAND_DISPLAY is unset); check DISPLAY, or start the game in a desktop session")
        << QString() << QByteArray();
    // The server answers and refuses: Xlib says why, and the line says what to check.
    const QString refused = QStringLiteral(
        "key-frenzy: cannot open a window with QT_QPA_PLATFORM=xcb: the X server on DISPLAY=%1 refused the "
        "connection; check XAUTHORITY, or the X server's access control (xhost)");
    QTest::newRow("X server refuses, no cookie")
        << QStringLiteral("xcb") << QStringLiteral("guarded") << QByteArray()
        << QStringLiteral("Authorization required, but no authorization protocol specified\n\n") << refused << QString()
        << QByteArray();
    QTest::newRow("X server refuses, a wrong cookie")
        << QStringLiteral("xcb") << QStringLiteral("guarded") << QByteArray("0123456789abcdef")
        << QStringLiteral("Invalid MIT-MAGIC-COOKIE-1 key\n") << refused << QString() << QByteArray();
    QTest::newRow("X server refuses, falling back")
        << QString() << QStringLiteral("guarded") << QByteArray()
        << QStringLiteral("Authorization required, but no authorization protocol specified\n\n")
        << QStringLiteral("key-frenzy: cannot open a window: the X server on DISPLAY=%1 refused the connection, and "
                          "no Wayland display (WAYLAND_DISPLAY is unset); check XAUTHORITY, or the X server's access "
                          "control (xhost), or start the game in a desktop session")
        << QString() << QByteArray();
    // A platform that starts with no screen: Qt's offscreen platform, told
    // of none, as a compositor without an output would be.
    QTest::newRow("a platform with no screen")
        << QStringLiteral("offscreen:configfile=platform.json") << QString() << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=offscreen:configfile=platform.json: "
                          "the platform \"offscreen\" has no screen; unset QT_QPA_PLATFORM to use X11 or Wayland")
        << QString() << QByteArray(R"({"screens": []})");

    // The server answers, but has no such screen.
    QTest::newRow("a screen that does not exist")
        << QStringLiteral("xcb") << QStringLiteral("screen 7") << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=xcb: screen 7 does not exist on "
                          "DISPLAY=%1 (the X server there has only screen 0); check DISPLAY")
        << QString() << QByteArray();
    // No compositor on WAYLAND_DISPLAY, whether the game or the player chose
    // the platforms: Qt says only "Failed to create wl_display", with no
    // category. On a Wayland session the game tries Wayland first.
    QTest::newRow("no Wayland compositor, falling back")
        << QString() << QStringLiteral("dead") << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window: no Wayland compositor answers on "
                          "WAYLAND_DISPLAY=wayland-none ({socket}), and no X server answers on DISPLAY=%1; check "
                          "WAYLAND_DISPLAY, or check DISPLAY, or start the game in a desktop session")
        << QStringLiteral("name") << QByteArray();
    QTest::newRow("Wayland chosen, no compositor")
        << QStringLiteral("wayland") << QString() << QByteArray() << QString()
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=wayland: no Wayland compositor "
                          "answers on WAYLAND_DISPLAY={socket}; check WAYLAND_DISPLAY, or start the game in a desktop "
                          "session")
        << QStringLiteral("path") << QByteArray();
    QTest::newRow("Wayland chosen, no runtime folder")
        << QStringLiteral("wayland") << QString() << QByteArray()
        << QStringLiteral("error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n")
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=wayland: no Wayland compositor can "
                          "be found for WAYLAND_DISPLAY=wayland-none: XDG_RUNTIME_DIR, the folder of its socket, is "
                          "unset; check XDG_RUNTIME_DIR, or start the game in a desktop session")
        << QStringLiteral("name, no runtime folder") << QByteArray();
}

void TestNoWindow::oneLineAndStatus1()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QByteArray, cookie);
    QFETCH(QString, librarySays);
    QFETCH(QString, expected);
    QFETCH(QString, wayland);
    QFETCH(QByteArray, platformConfig);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), root.path());
    if (wayland != QLatin1String("name, no runtime folder"))
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    if (!wayland.isEmpty()) {
        const QString socket = root.filePath(wayland == QLatin1String("path") ? QStringLiteral("wayland-none")
                                                                              : QStringLiteral("runtime/wayland-none"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                           wayland == QLatin1String("path") ? socket : QStringLiteral("wayland-none"));
        expected.replace(QStringLiteral("{socket}"), socket);
    }
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!platformConfig.isEmpty()) {
        QFile config(root.filePath(QStringLiteral("platform.json")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        QCOMPARE(config.write(platformConfig), platformConfig.size());
    }
    std::optional<RefusingPort> refusing;
    std::optional<GuardedServer> guarded;
    if (display == QLatin1String("dead")) {
        refusing.emplace();
        QVERIFY2(!refusing->display().isEmpty(), "the system gave no local TCP port above 6000");
        display = refusing->display();
    } else if (display == QLatin1String("guarded")) {
        const auto write = [&root](const QString &name, const QByteArray &bytes) {
            QFile file(root.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("server-authority"), authority("fedcba9876543210")));
        guarded.emplace(root.filePath(QStringLiteral("server-authority")), root.filePath(QStringLiteral("Xvfb.log")));
        QVERIFY2(!guarded->display().isEmpty(), "Xvfb gave no display within 10 s");
        display = guarded->display();
        // No cookie: an authority file that does not exist, as in a fresh home.
        if (!cookie.isEmpty())
            QVERIFY(write(QStringLiteral("authority"), authority(cookie)));
        environment.insert(QStringLiteral("XAUTHORITY"), root.filePath(QStringLiteral("authority")));
    } else if (display == QLatin1String("screen 7")) {
        guarded.emplace(QString(), root.filePath(QStringLiteral("Xvfb.log")));
        QVERIFY2(!guarded->display().isEmpty(), "Xvfb gave no display within 10 s");
        display = guarded->display() + QStringLiteral(".7");
    }
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
        expected = expected.arg(display);
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.path());
    program.start(QStringLiteral(KEYFRENZY_PROGRAM), {});
    QVERIFY2(program.waitForFinished(20000), "the program still runs");
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no signal, so no abort and no core
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(errors, librarySays + expected + QLatin1Char('\n'));
    QCOMPARE(output, QString());
}

QTEST_GUILESS_MAIN(TestNoWindow)
#include "tst_nowindow.moc"
