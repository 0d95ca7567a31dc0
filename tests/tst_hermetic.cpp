// Every test runs in the environment that tests/xsession/hermetic sets. This
// one is started from a desktop's environment (tests/CMakeLists.txt lists
// it) and checks that nothing of it arrives: only the suite's own
// variables, empty folders of the test's own, and a locale that exists.
// It also runs the wrapper on a command of its own, to see that the folders
// go when the command ends, however it ends.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <clocale>
#include <csignal>

#include <langinfo.h>
#include <unistd.h>

class TestHermetic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheSuitesVariables();
    void foldersOfItsOwn_data();
    void foldersOfItsOwn();
    void localeExists();
    void foldersGoWithTheCommand_data();
    void foldersGoWithTheCommand();
};

void TestHermetic::onlyTheSuitesVariables()
{
    const QStringList suites = {
        QStringLiteral("PATH"),           QStringLiteral("LANG"),
        QStringLiteral("HOME"),           QStringLiteral("XDG_CONFIG_HOME"),
        QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_DATA_HOME"),
        QStringLiteral("XDG_STATE_HOME"), QStringLiteral("XDG_RUNTIME_DIR"),
        QStringLiteral("TMPDIR"),         QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("ASAN_OPTIONS"),   QStringLiteral("LSAN_OPTIONS"),
        QStringLiteral("UBSAN_OPTIONS"),  QStringLiteral("QT_QTESTLIB_RUNNING")}; // Qt Test's own
    QStringList foreign;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (!suites.contains(name) && !name.startsWith(QLatin1String("KEYFRENZY_")))
            foreign << name + QLatin1Char('=') + environment.value(name);
    }
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(QLatin1Char('\n'))));
    // Not the desktop's bus: an address of no transport, which libdbus
    // refuses at once instead of autolaunching a bus.
    QCOMPARE(environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("disabled:"));
}

void TestHermetic::foldersOfItsOwn_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("ownerOnly"); // no one else may enter it

    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    // Qt accepts a runtime folder only with mode 0700.
    QTest::newRow("XDG_RUNTIME_DIR") << QStringLiteral("XDG_RUNTIME_DIR") << true;
}

void TestHermetic::foldersOfItsOwn()
{
    QFETCH(QString, variable);
    QFETCH(bool, ownerOnly);

    const QString path = qEnvironmentVariable(variable.toLatin1().constData());
    const QFileInfo folder(path);
    QVERIFY2(folder.isAbsolute() && folder.isDir(), qPrintable(path));
    QCOMPARE(folder.ownerId(), uint(getuid()));
    QVERIFY2(QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             qPrintable(path));
    if (ownerOnly) {
        constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
    }
}

// The C library knows the locale, and it is UTF-8.
void TestHermetic::localeExists()
{
    QVERIFY2(
        std::setlocale(LC_ALL, ""),
        qPrintable(
            QStringLiteral("LANG=%1 LC_ALL=%2").arg(qEnvironmentVariable("LANG"), qEnvironmentVariable("LC_ALL"))));
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
}

void TestHermetic::foldersGoWithTheCommand_data()
{
    QTest::addColumn<QString>("ending"); // the command's last words, in sh
    QTest::addColumn<int>("status");     // the wrapper's, which is the command's

    QTest::newRow("passes") << QStringLiteral("exit 0") << 0;
    QTest::newRow("fails") << QStringLiteral("exit 3") << 3;
    QTest::newRow("killed") << QStringLiteral("kill -KILL $$") << 128 + SIGKILL;
}

void TestHermetic::foldersGoWithTheCommand()
{
    QFETCH(QString, ending);
    QFETCH(int, status);

    // The command leaves a file in each of its folders, names them, and ends.
    const QString script = QStringLiteral(
                               "for folder in \"$HOME\" \"$XDG_CONFIG_HOME\" \"$XDG_CACHE_HOME\" \"$XDG_DATA_HOME\" "
                               "\"$XDG_STATE_HOME\" \"$XDG_RUNTIME_DIR\" \"$TMPDIR\"; do "
                               ": > \"$folder/left\" || exit 99; echo \"$folder\"; done; ")
        + ending;
    QProcess wrapped;
    wrapped.start(QStringLiteral(KEYFRENZY_HERMETIC), {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
    QVERIFY2(wrapped.waitForFinished(10000), qPrintable(wrapped.errorString()));
    const QString errors = QString::fromLocal8Bit(wrapped.readAllStandardError());
    QCOMPARE(wrapped.exitStatus(), QProcess::NormalExit);
    QVERIFY2(wrapped.exitCode() == status, qPrintable(QString::number(wrapped.exitCode()) + u' ' + errors));

    const QStringList folders =
        QString::fromLocal8Bit(wrapped.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(folders.size(), 7);
    // All in one folder of the wrapper's own, which goes with them.
    const QString own = QFileInfo(folders.constFirst()).absolutePath();
    QVERIFY2(own != QDir::rootPath() && own != QDir::tempPath() && own != QStringLiteral("/tmp"), qPrintable(own));
    for (const QString &folder : folders)
        QCOMPARE(QFileInfo(folder).absolutePath(), own);
    QVERIFY2(!QFileInfo::exists(own), qPrintable(own + QStringLiteral(" is left behind")));
}

QTEST_APPLESS_MAIN(TestHermetic)
#include "tst_hermetic.moc"
