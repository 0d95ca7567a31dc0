// The Debian package that `make package` builds: its control fields and the
// files that it carries.

#include "toolrun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString appId = QStringLiteral(KEYFRENZY_APP_ID);

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fields_data();
    void fields();
    void contents_data();
    void contents();

private:
    QString field(const QString &name) const;

    QTemporaryDir output;
    QString architecture; // dpkg's name for this machine's
    QString package;
    QString listing; // dpkg-deb -c
};

void TestPackage::initTestCase()
{
    QVERIFY(output.isValid());
    const ToolRun cpack = runTool(QStringLiteral(KEYFRENZY_CPACK),
                          {QStringLiteral("--config"), QStringLiteral(KEYFRENZY_BUILD_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), output.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));

    const ToolRun dpkg = runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(dpkg.exitCode, 0);
    architecture = dpkg.output.trimmed();
    package = output.filePath(QStringLiteral("key-frenzy_1.00_%1.deb").arg(architecture));
    QVERIFY2(QFile::exists(package), qPrintable(QDir(output.path()).entryList().join(u' ')));

    const ToolRun contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package});
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.output));
    listing = contents.output;
}

QString TestPackage::field(const QString &name) const
{
    const ToolRun value = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, name});
    return value.exitCode == 0 ? value.output.trimmed() : QString();
}

void TestPackage::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern"); // matched against the whole value

    const auto row = [](const char *name, const QString &pattern) {
        QTest::newRow(name) << QString::fromLatin1(name) << pattern;
    };
    row("Package", QStringLiteral("key-frenzy"));
    row("Version", QStringLiteral("1\\.00"));
    row("Section", QStringLiteral("games"));
    row("Architecture", QRegularExpression::escape(architecture));
    // From the program's own libraries, as dpkg-shlibdeps finds them.
    row("Depends", QStringLiteral(".*\\blibqt6widgets6 \\(>= 6\\.[^)]*\\).*"));
    row("Recommends", QStringLiteral("fonts-roboto-unhinted, fonts-dejavu-core"));
    // A synopsis, then at least one line of the long description.
    row("Description", QStringLiteral("\\S[^\\n]*\\n .+"));
}

void TestPackage::fields()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);

    const QString value = field(name);
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern),
                                   QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(whole.match(value).hasMatch(), qPrintable(name + QStringLiteral(": ") + value));
}

void TestPackage::contents_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");

    QTest::newRow("program") << QStringLiteral("./usr/bin/key-frenzy") << QStringLiteral("-rwxr-xr-x");
    QTest::newRow("menu entry") << QStringLiteral("./usr/share/applications/%1.desktop").arg(appId)
                                << QStringLiteral("-rw-r--r--");
    QTest::newRow("metainfo") << QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(appId)
                              << QStringLiteral("-rw-r--r--");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QTest::addRow("%dx%d icon", size, size)
            << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)
            << QStringLiteral("-rw-r--r--");
    }
}

void TestPackage::contents()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);

    // dpkg-deb -c: mode, owner, size, date, time, path.
    const QRegularExpression entry(QStringLiteral("^%1 root/root +\\d+ \\S+ \\S+ %2$")
                                       .arg(QRegularExpression::escape(mode), QRegularExpression::escape(path)),
                                   QRegularExpression::MultilineOption);
    QVERIFY2(entry.match(listing).hasMatch(), qPrintable(listing));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
