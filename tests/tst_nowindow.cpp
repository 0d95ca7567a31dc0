// Where the program can open no window it says so in one line on stderr,
// with what to do, and exits with status 1: no abort, no core dump, none of
// Qt's plugin diagnostics. The built program, run in an environment of the
// test's making.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A local TCP port taken, but not listened on: a connection to it is
// refused, as to an X display whose server is gone. The port is held for as
// long as the object lives, so nothing else can start listening there.
class RefusingPort
{
public:
    RefusingPort()
    {
        // X display n listens on TCP port 6000 + n.
        for (int display = 100; display < 1000 && m_display < 0; ++display) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(6000 + display));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
                m_socket = socket;
                m_display = display;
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

    // The display as DISPLAY names it, or empty when no port was free.
    QString display() const
    {
        return m_display < 0 ? QString() : QStringLiteral("127.0.0.1:%1").arg(m_display);
    }

private:
    int m_socket = -1;
    int m_display = -1;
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
    QTest::addColumn<bool>("deadDisplay");  // DISPLAY names an X display that refuses
    QTest::addColumn<QString>("expected");  // %1: that display

    QTest::newRow("no display at all")
        << QString() << false
        << QStringLiteral("key-frenzy: cannot open a window: no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY "
                          "are unset); start the game in a desktop session");
    QTest::newRow("a platform that is not installed")
        << QStringLiteral("nonesuch") << false
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=nonesuch: the platform \"nonesuch\" "
                          "is not installed; unset QT_QPA_PLATFORM to use X11 or Wayland");
    QTest::newRow("X11 chosen, no display")
        << QStringLiteral("xcb") << false
        << QStringLiteral("key-frenzy: cannot open a window with QT_QPA_PLATFORM=xcb: no X11 display (DISPLAY is "
                          "unset); start the game in a desktop session");
    QTest::newRow("no X server answers")
        << QString() << true
        << QStringLiteral("key-frenzy: cannot open a window: no X server answers on DISPLAY=%1, and no Wayland "
                          "display (WAYLAND_DISPLAY is unset); check DISPLAY, or start the game in a desktop session");
}

void TestNoWindow::oneLineAndStatus1()
{
    QFETCH(QString, platform);
    QFETCH(bool, deadDisplay);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), root.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    std::optional<RefusingPort> refusing;
    if (deadDisplay) {
        refusing.emplace();
        QVERIFY2(!refusing->display().isEmpty(), "no local TCP port from 6100 to 6999 was free");
        environment.insert(QStringLiteral("DISPLAY"), refusing->display());
        expected = expected.arg(refusing->display());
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
    QCOMPARE(errors, expected + QLatin1Char('\n'));
    QCOMPARE(output, QString());
}

QTEST_GUILESS_MAIN(TestNoWindow)
#include "tst_nowindow.moc"
