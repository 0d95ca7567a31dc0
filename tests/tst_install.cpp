// What `cmake --install` puts in place, checked in a staging folder: the
// menu entry and the software centres' description pass their validators,
// the menu entry holds the keys it should and no other, every icon is the
// pixel art enlarged by a whole factor in each size of the test's own list,
// the installed program opens its window on an X server with the class that
// the menu entry names and closes with status 0, and the files lie where a
// plain install puts them. Also the Windows icon that the same tool draws.

#include "pixelart.h"
#include "product.h"
#include "toolrun.h"
#include "xvfbsession.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <iterator>

namespace {

// The installed file names and the Icon, id and launchable values are all checked against this one
// name, so a rename that misses one of them fails a test.
const QString appId = QStringLiteral(KEYFRENZY_APP_ID);

QString artFile(int side)
{
    return QStringLiteral(KEYFRENZY_ICON_ART_DIR "/key-frenzy-%1.xpm").arg(side);
}

// The text of the first element `name` of an XML file, and its attributes.
QString elementText(const QString &path, const QString &name, QString *attributes = nullptr)
{
    QFile file(path);
    // An unreadable file gives the same empty string as a missing element; callers compare with a
    // non-empty value, so both fail there.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Matches at any depth, first in document order; later elements of the same name are never
        // looked at.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != name)
            continue;
        // Must come before readElementText(), which moves the reader on to the end tag, where the
        // attributes are gone.
        if (attributes) {
            // Each pair ends in a space, as in "type=homepage ", hence the trimmed() in the
            // callers. Pairs keep the order they have in the file.
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                *attributes += attribute.name().toString() + u'=' + attribute.value().toString() + u' ';
        }
        // Without IncludeChildElements a nested element would be a parse error instead of part of
        // the text.
        return xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // Reached when no element matches, and also on malformed XML, since atEnd() turns true after
    // an error.
    return {};
}

// The keys of a desktop file's main group.
QHash<QString, QString> readDesktopEntry(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Lines before the first group header are ignored.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Every header switches the flag, so a Name or Exec in a later group cannot replace the
        // main one. Other lines split at their first "=": "A=b=c" gives key "A" and value "b=c". A
        // line with no "=" or nothing before it is skipped.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1StringView("[Desktop Entry]");
        else if (const qsizetype equals = line.indexOf(u'='); inEntry && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

} // namespace

// The tests share one staging folder, filled once by initTestCase() and only read afterwards, so
// they do not depend on each other's order. If that first step fails, Qt Test runs none of the
// others.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void desktopEntry();
    void metainfo();
    // Qt Test finds this by its _data suffix and runs icons() once for each row it adds.
    void icons_data();
    void icons();
    void installedProgramStarts();
    void layout_data();
    void layout();
    void windowsIcon();

private:
    QString installed(const QString &path) const { return stage.filePath(path); }

    // Deleted with its contents when the test object goes, so it lasts through every test.
    QTemporaryDir stage;
};

void TestInstall::initTestCase()
{
    QVERIFY(stage.isValid());
    // --prefix overrides the prefix chosen at configure time, so nothing is written outside the
    // stage by way of it.
    const ToolRun install = runTool(
        QStringLiteral(KEYFRENZY_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(KEYFRENZY_BUILD_DIR), QStringLiteral("--prefix"), stage.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstall::desktopEntry()
{
    const QString path = installed(QStringLiteral("share/applications/%1.desktop").arg(appId));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const ToolRun validation = runTool(QStringLiteral("desktop-file-validate"), {path});
    QVERIFY2(validation.exitCode == 0 && validation.output.isEmpty(), qPrintable(validation.output));

    // Every key, as the menu and the dock show and start the game: no
    // terminal opens with it, and the dock matches its window by its class
    // (installedProgramStarts reads the class off the window).
    const QHash<QString, QString> expected = {
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("KEY-FRENZY")},
        {QStringLiteral("GenericName"), QStringLiteral("Typing Speed Game")},
        {QStringLiteral("Comment"),
         QStringLiteral("Strike two target characters in turn, as often as you can in 15 seconds")},
        {QStringLiteral("Exec"), QStringLiteral("key-frenzy")},
        {QStringLiteral("Icon"), appId},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
        {QStringLiteral("Categories"), QStringLiteral("Game;ArcadeGame;")},
        {QStringLiteral("Keywords"), QStringLiteral("typing;keyboard;speed;reaction;keys;")},
        {QStringLiteral("StartupWMClass"), QStringLiteral("key-frenzy")},
    };
    const QHash<QString, QString> entry = readDesktopEntry(path);
    QStringList differences;
    for (auto key = expected.cbegin(); key != expected.cend(); ++key) {
        if (!entry.contains(key.key()))
            differences << QStringLiteral("%1 is missing").arg(key.key());
        else if (entry.value(key.key()) != key.value())
            differences << QStringLiteral("%1=%2, not %3").arg(key.key(), entry.value(key.key()), key.value());
    }
    for (auto key = entry.cbegin(); key != entry.cend(); ++key) {
        if (!expected.contains(key.key()))
            differences << QStringLiteral("%1=%2 is not expected").arg(key.key(), key.value());
    }
    differences.sort();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    const QString exec = entry.value(QStringLiteral("Exec"));
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable(), qPrintable(exec));
}

void TestInstall::metainfo()
{
    const QString path = installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const ToolRun validation = runTool(QStringLiteral("appstreamcli"),
                                       {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                        QStringLiteral("--pedantic"), QStringLiteral("--no-color"), path});
    QVERIFY2(validation.exitCode == 0, qPrintable(validation.output));
    // Pedantic notes do not fail the validation; the file should give none.
    QVERIFY2(!validation.output.contains(
                 QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)),
             qPrintable(validation.output));

    QCOMPARE(elementText(path, QStringLiteral("id")), appId);
    QString url;
    // Only the first url element is compared, so the homepage has to come before any other link.
    QCOMPARE(elementText(path, QStringLiteral("url"), &url), QStringLiteral(KEYFRENZY_HOMEPAGE));
    // The entire attribute list is compared: an extra attribute fails as well as a wrong one.
    QCOMPARE(url.trimmed(), QStringLiteral("type=homepage"));
    QString launchable;
    QCOMPARE(elementText(path, QStringLiteral("launchable"), &launchable), appId + QStringLiteral(".desktop"));
    QCOMPARE(launchable.trimmed(), QStringLiteral("type=desktop-id"));
    QString release;
    // Only the attributes matter here, so the text is dropped. The first release listed must be
    // the version being built, with version written before date.
    elementText(path, QStringLiteral("release"), &release);
    QCOMPARE(release.trimmed(), QStringLiteral("version=" KEYFRENZY_VERSION " date=" KEYFRENZY_RELEASE_DATE));
}

void TestInstall::icons_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("artSize");

    for (const design::IconSize &icon : design::icons)
        QTest::addRow("%dx%d", icon.size, icon.size) << icon.size << icon.art;
}

void TestInstall::icons()
{
    QFETCH(int, size);
    QFETCH(int, artSize);

    const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId));
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    // Checked before the comparison below, whose factor is worked out from the expected size, not
    // from the image.
    QCOMPARE(icon.size(), QSize(size, size));
    // Integer division: art of 32 for an icon of 64 gives factor 2. A size that is no multiple of
    // its art would lose the remainder.
    const QString difference = design::differenceFromArt(icon, QImage(artFile(artSize)), size / artSize);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestInstall::installedProgramStarts()
{
    XvfbSession x;
    QVERIFY2(x.startServer(), qPrintable(x.error()));
    // Waits for the window to be mapped, up to 20 s.
    QVERIFY2(x.startProgram(installed(QStringLiteral("bin/key-frenzy"))), qPrintable(x.error()));
    // A desktop matches the window to the menu entry by the instance name of
    // its WM_CLASS; a dock would show a second icon otherwise.
    const QStringList windowClass = x.windowClass();
    QVERIFY2(windowClass.size() == 2, qPrintable(windowClass.join(u',')));
    const QString menuEntry = installed(QStringLiteral("share/applications/%1.desktop").arg(appId));
    QCOMPARE(windowClass.first(), readDesktopEntry(menuEntry).value(QStringLiteral("StartupWMClass")));
    QVERIFY2(x.closeWindow(), qPrintable(x.error()));
    QVERIFY2(x.waitForExit(10000), "the program still runs after its window was closed");
    QCOMPARE(x.program().exitStatus(), QProcess::NormalExit);
    QVERIFY2(x.program().exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1: %2").arg(x.program().exitCode()).arg(x.programOutput())));
}

void TestInstall::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("present");

    // A plain install keeps the program in bin/ and the plain licence; the
    // Debian package's own files are left to it.
    QTest::newRow("program") << QStringLiteral("bin/key-frenzy") << true;
    QTest::newRow("manual page") << QStringLiteral("share/man/man6/key-frenzy.6.gz") << true;
    QTest::newRow("licence") << QStringLiteral("share/doc/key-frenzy/LICENSE") << true;
    // Rows with false pin down absence; exists() is also true for folders, so this one catches a
    // games directory.
    QTest::newRow("games folder") << QStringLiteral("games") << false;
    QTest::newRow("copyright") << QStringLiteral("share/doc/key-frenzy/copyright") << false;
    QTest::newRow("changelog") << QStringLiteral("share/doc/key-frenzy/changelog.gz") << false;
}

void TestInstall::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, present);

    QCOMPARE(QFileInfo::exists(installed(path)), present);
}

void TestInstall::windowsIcon()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ico = dir.filePath(QStringLiteral("key-frenzy.ico"));
    QStringList arguments = {QStringLiteral("ico"), ico};
    for (const int side : design::iconArt)
        arguments.append(artFile(side));
    const ToolRun draw = runTool(QStringLiteral(KEYFRENZY_ICONTOOL), arguments);
    QVERIFY2(draw.exitCode == 0, qPrintable(draw.output));

    // Every art as it stands, in the order given.
    QImageReader reader(ico, "ico");
    QCOMPARE(reader.imageCount(), int(std::size(design::iconArt)));
    for (int index = 0; index < reader.imageCount(); ++index) {
        QVERIFY(reader.jumpToImage(index));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        const int side = design::iconArt[index];
        const QString difference = design::differenceFromArt(image, QImage(artFile(side)), 1);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 px: %2").arg(side).arg(difference)));
    }
}

// Without a GUI application the test needs no display itself; only the installed program opens a
// window, on the Xvfb server.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
