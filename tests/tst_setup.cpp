// scripts/install-deps as a user who is not root, on a PATH of the test's
// own: without sudo, with a sudo that needs a password, and with one that
// needs none. sudo and apt-get there are stand-ins that write down how they
// were run; the script runs in a session of its own, with or without a
// terminal, and, where the test runs as root, as the user nobody: nothing
// is ever installed.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

enum class Sudo { None, NeedsPassword, NoPassword };

// Installed on every Debian system, and names that no package has.
const QString installedList = QStringLiteral("# Always there\ndpkg\nbash  # the shell\n");
const QString missingList = QStringLiteral("dpkg\n"
                                           "# Never there\n"
                                           "keyfrenzy-absent-one\n"
                                           "keyfrenzy-absent-two\n"
                                           "keyfrenzy-absent-one\n");
const QString missing = QStringLiteral("keyfrenzy-absent-one keyfrenzy-absent-two");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

bool writeFile(const QString &path, const QString &text, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size()
        && file.setPermissions(permissions);
}

constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions runnable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace

Q_DECLARE_METATYPE(Sudo)

class TestSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nothingMissingDoesNothing_data();
    void nothingMissingDoesNothing();
    void withoutUsableSudoNamesTheCommand_data();
    void withoutUsableSudoNamesTheCommand();
    void installsOnlyWhatIsMissingThroughSudo_data();
    void installsOnlyWhatIsMissingThroughSudo();

private:
    Run installDeps(Sudo sudo, const QStringList &lists, bool terminal = false);
    // Each line that a stand-in wrote down, one a run; empty if it never ran.
    QStringList record(const QString &tool) const;

    // In /tmp itself, not in the test's own TMPDIR: as root the script runs
    // as nobody, who cannot enter the private folders of root's test.
    QTemporaryDir m_dir{QStringLiteral("/tmp/keyfrenzy-setup-XXXXXX")};
    QString m_script;
    QString m_tools;
    QString m_records;
    QHash<Sudo, QString> m_sudoDirs;
    bool m_dropRoot = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

void TestSetup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::setPermissions(m_dir.path(), runnable));
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY2(nobody, "the test runs as root and needs the user nobody to run the script as");
        m_dropRoot = true;
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }

    m_script = m_dir.filePath(QStringLiteral("install-deps"));
    QVERIFY(QFile::copy(QStringLiteral(KEYFRENZY_INSTALL_DEPS), m_script));
    QVERIFY(QFile::setPermissions(m_script, runnable));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("installed")), installedList, readable));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("missing")), missingList, readable));

    m_records = m_dir.filePath(QStringLiteral("records"));
    QVERIFY(QDir().mkpath(m_records));
    if (m_dropRoot)
        QVERIFY(::chown(QFile::encodeName(m_records).constData(), m_uid, m_gid) == 0);

    // The system's programs, but for sudo and apt-get.
    m_tools = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_tools));
    const QStringList hidden = {QStringLiteral("sudo"), QStringLiteral("apt-get")};
    for (const QString &folder :
         {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}) {
        const QDir system(folder);
        for (const QString &name : system.entryList(QDir::Files | QDir::System)) {
            const QString link = m_tools + u'/' + name;
            if (!hidden.contains(name) && !QFileInfo::exists(link) && !QFileInfo(link).isSymLink())
                QVERIFY2(QFile::link(system.filePath(name), link), qPrintable(link));
        }
    }
    QVERIFY(QFileInfo::exists(m_tools + QStringLiteral("/bash")));
    QVERIFY(QFileInfo::exists(m_tools + QStringLiteral("/dpkg-query")));
    QVERIFY(QFileInfo::exists(m_tools + QStringLiteral("/script")));
    QVERIFY(writeFile(
        m_tools + QStringLiteral("/apt-get"),
        QStringLiteral("#!/bin/sh\necho \"DEBIAN_FRONTEND=${DEBIAN_FRONTEND-} $*\" >>%1/apt-get\n").arg(m_records),
        runnable));

    // Each sudo writes down how it was asked, and runs the command in a
    // cleared environment, as env_reset does. The one that needs a password
    // refuses -n, and takes the password where it can ask for it on the
    // terminal.
    const QString writeDown = QStringLiteral("#!/bin/sh\necho \"$*\" >>%1/sudo\n").arg(m_records);
    const QString run = QStringLiteral("exec /usr/bin/env -i PATH=%1 \"$@\"\n").arg(m_tools);
    const QHash<Sudo, QString> sudos = {
        {Sudo::NeedsPassword,
         writeDown
             + QStringLiteral("[ \"$1\" = -n ] && { echo 'sudo: a password is required' >&2; exit 1; }\n"
                              "{ echo '[sudo] password:' >/dev/tty; } 2>/dev/null"
                              " || { echo 'sudo: a terminal is required to read the password' >&2; exit 1; }\n")
             + run},
        {Sudo::NoPassword, writeDown + QStringLiteral("[ \"$1\" = -n ] && shift\n") + run},
    };
    for (auto sudo = sudos.cbegin(); sudo != sudos.cend(); ++sudo) {
        const QString folder = m_dir.filePath(QStringLiteral("sudo%1").arg(int(sudo.key())));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/sudo"), sudo.value(), runnable));
        m_sudoDirs.insert(sudo.key(), folder);
    }
}

Run TestSetup::installDeps(Sudo sudo, const QStringList &lists, bool terminal)
{
    for (const QString &name : QDir(m_records).entryList(QDir::Files))
        QFile::remove(m_records + u'/' + name);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), sudo == Sudo::None ? m_tools : m_sudoDirs.value(sudo) + u':' + m_tools);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    // A session of its own has no terminal, unless script gives it one;
    // root becomes nobody.
    process.setChildProcessModifier([drop = m_dropRoot, uid = m_uid, gid = m_gid] {
        ::setsid();
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
    });
    QStringList arguments;
    for (const QString &list : lists)
        arguments << m_dir.filePath(list);
    if (terminal)
        process.start(
            m_tools + QStringLiteral("/script"),
            {QStringLiteral("-qec"), (QStringList{m_script} + arguments).join(u' '), QStringLiteral("/dev/null")});
    else
        process.start(m_script, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, process.errorString()};
    // A terminal ends its lines with a carriage return.
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).remove(u'\r'),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QStringList TestSetup::record(const QString &tool) const
{
    QFile file(m_records + u'/' + tool);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TestSetup::nothingMissingDoesNothing_data()
{
    QTest::addColumn<Sudo>("sudo");
    QTest::newRow("no sudo") << Sudo::None;
    QTest::newRow("sudo needs a password") << Sudo::NeedsPassword;
    QTest::newRow("sudo needs none") << Sudo::NoPassword;
}

void TestSetup::nothingMissingDoesNothing()
{
    QFETCH(Sudo, sudo);
    const Run run = installDeps(sudo, {QStringLiteral("installed")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out + run.err, QString());
    QCOMPARE(record(QStringLiteral("sudo")), QStringList());
    QCOMPARE(record(QStringLiteral("apt-get")), QStringList());
}

void TestSetup::withoutUsableSudoNamesTheCommand_data()
{
    QTest::addColumn<Sudo>("sudo");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("sudoAsked");
    QTest::newRow("no sudo") << Sudo::None << QStringLiteral("sudo is not installed") << QStringList();
    QTest::newRow("sudo needs a password, no terminal")
        << Sudo::NeedsPassword << QStringLiteral("sudo needs a password here, but there is no terminal")
        << QStringList{QStringLiteral("-n true")};
}

void TestSetup::withoutUsableSudoNamesTheCommand()
{
    QFETCH(Sudo, sudo);
    QFETCH(QString, reason);
    QFETCH(QStringList, sudoAsked);

    const Run run = installDeps(sudo, {QStringLiteral("installed"), QStringLiteral("missing")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("missing: ") + missing + u'\n'), qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    const QString command = QStringLiteral("sudo apt-get install --no-install-recommends ") + missing;
    QVERIFY2(run.err.split(u'\n').contains(QStringLiteral("    ") + command), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("not found")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(record(QStringLiteral("sudo")), sudoAsked);
    QCOMPARE(record(QStringLiteral("apt-get")), QStringList());
}

void TestSetup::installsOnlyWhatIsMissingThroughSudo_data()
{
    QTest::addColumn<Sudo>("sudo");
    QTest::addColumn<bool>("terminal");
    QTest::newRow("sudo needs no password") << Sudo::NoPassword << false;
    QTest::newRow("sudo asks on the terminal") << Sudo::NeedsPassword << true;
}

void TestSetup::installsOnlyWhatIsMissingThroughSudo()
{
    QFETCH(Sudo, sudo);
    QFETCH(bool, terminal);
    const Run run = installDeps(sudo, {QStringLiteral("installed"), QStringLiteral("missing")}, terminal);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("Installing Debian packages: ") + missing + u'\n'), qPrintable(run.out));
    QCOMPARE(run.out.contains(QStringLiteral("[sudo] password:")), terminal);

    // Every apt-get went through sudo, and its front end came through
    // sudo's cleared environment.
    const QStringList apt = record(QStringLiteral("apt-get"));
    QCOMPARE(apt.size(), 2);
    QCOMPARE(record(QStringLiteral("sudo")).size(), 1 + apt.size());
    for (const QString &call : apt)
        QVERIFY2(call.startsWith(QStringLiteral("DEBIAN_FRONTEND=noninteractive ")), qPrintable(call));
    QVERIFY2(apt.at(0).endsWith(QStringLiteral(" update")), qPrintable(apt.at(0)));

    // It waits minutes for another apt's dpkg lock, and asks nothing.
    const QRegularExpression install(
        QStringLiteral(R"(-o DPkg::Lock::Timeout=(\d+) install -y .*--no-install-recommends (.*)$)"));
    const QRegularExpressionMatch match = install.match(apt.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(apt.at(1)));
    QVERIFY2(match.captured(1).toInt() >= 60, qPrintable(apt.at(1)));
    QCOMPARE(match.captured(2), missing);
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
