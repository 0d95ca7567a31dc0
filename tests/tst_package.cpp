// The Debian package that `make package` builds, checked as Debian checks a
// package: lintian and hardening-check pass on it, and its control fields, its
// files, the manual page, the changelog and the copyright are as Debian's
// policy asks of a game.

#include "pixelart.h"
#include "product.h"
#include "toolrun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString appId = QStringLiteral(KEYFRENZY_APP_ID);
const QString sourceDir = QStringLiteral(KEYFRENZY_SOURCE_DIR);

struct PackagedFile {
    QString path;
    QString mode;
};

// Every file of the package, none left out.
QList<PackagedFile> expectedFiles()
{
    const QString data = QStringLiteral("-rw-r--r--");
    QList<PackagedFile> files{
        {QStringLiteral("./usr/games/key-frenzy"), QStringLiteral("-rwxr-xr-x")},
        {QStringLiteral("./usr/share/applications/%1.desktop").arg(appId), data},
        {QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(appId), data},
        {QStringLiteral("./usr/share/man/man6/key-frenzy.6.gz"), data},
        {QStringLiteral("./usr/share/doc/key-frenzy/copyright"), data},
        {QStringLiteral("./usr/share/doc/key-frenzy/changelog.gz"), data},
    };
    for (const design::IconSize &icon : design::icons)
        files.append({QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(icon.size).arg(appId), data});
    return files;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// One paragraph of a deb822 file (DEP-5 copyright): each field's value,
// continuation lines joined by newlines with their leading blank removed.
using Paragraph = QHash<QString, QString>;

QList<Paragraph> readParagraphs(const QString &text)
{
    QList<Paragraph> paragraphs;
    Paragraph current;
    QString field;
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            if (!current.isEmpty())
                paragraphs.append(current);
            current.clear();
        } else if (line.startsWith(u' ') || line.startsWith(u'\t')) {
            current[field] += u'\n' + line.mid(1);
        } else if (const qsizetype colon = line.indexOf(u':'); colon > 0) {
            field = line.left(colon);
            current.insert(field, line.mid(colon + 1).trimmed());
        }
    }
    if (!current.isEmpty())
        paragraphs.append(current);
    return paragraphs;
}

// A DEP-5 Files pattern: `*` matches any run of characters, `/` included.
bool matchesFilesPattern(const QString &pattern, const QString &path)
{
    QString regex;
    for (const QChar c : pattern) {
        if (c == u'*')
            regex += QStringLiteral(".*");
        else if (c == u'?')
            regex += u'.';
        else
            regex += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(regex)).match(path).hasMatch();
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void lintian();
    void fields_data();
    void fields();
    void contents_data();
    void contents();
    void nothingElse();

    void hardening_data();
    void hardening();
    void fortified();
    void controlFlowProtected();
    void strippedWithoutRunpath();
    void menuEntryStartsProgram();

    void manualPage();
    void manualPageSections_data();
    void manualPageSections();
    void changelog();
    void copyright_data();
    void copyright();
    void copyrightLicenceTexts();

private:
    QString field(const QString &name) const;
    QString unpacked(const QString &path) const { return root.filePath(path); }
    QString program() const { return unpacked(QStringLiteral("usr/games/key-frenzy")); }
    QString gunzip(const QString &path) const;
    QList<Paragraph> copyrightParagraphs() const;

    QTemporaryDir output;
    QTemporaryDir root;   // the package unpacked
    QString architecture; // dpkg's name for this machine's
    QString package;
    QString listing;                         // dpkg-deb -c
    QHash<QString, QString> hardeningReport; // hardening-check: feature, verdict
    QString unprotectedFunctions;            // hardening-check --verbose, as it lists them
};

void TestPackage::initTestCase()
{
    QVERIFY(output.isValid());
    QVERIFY(root.isValid());
    // As a user makes it on Debian 13, whose sessions give users the umask
    // 002, and on Debian 12 too: the package's folders must not follow it.
    umask(002);
    const ToolRun cpack = runTool(QStringLiteral(KEYFRENZY_CPACK),
                                  {QStringLiteral("--config"), QStringLiteral(KEYFRENZY_BUILD_DIR "/CPackConfig.cmake"),
                                   QStringLiteral("-B"), output.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));

    const ToolRun dpkg = runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(dpkg.exitCode, 0);
    architecture = dpkg.output.trimmed();
    package = output.filePath(QStringLiteral("key-frenzy_" KEYFRENZY_VERSION "_%1.deb").arg(architecture));
    QVERIFY2(QFile::exists(package), qPrintable(QDir(output.path()).entryList().join(u' ')));

    const ToolRun contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package});
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.output));
    listing = contents.output;
    const ToolRun unpack = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, root.path()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));

    // The control-flow check stays off: Debian's own start files carry no
    // CET marking, so no program linked here passes it (dpkg's neither, on
    // Debian 12 or 13); controlFlowProtected() looks at the code instead.
    const ToolRun check = runTool(QStringLiteral("hardening-check"),
                                  {QStringLiteral("--nocfprotection"), QStringLiteral("--verbose"), program()});
    // Its status would count the fortification verdict, which fortified() judges.
    QVERIFY2(check.exitCode >= 0, qPrintable(check.output));
    static const QRegularExpression verdict(QStringLiteral("^ (\\S[^:]*): (.*)$"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &line : verdict.globalMatch(check.output))
        hardeningReport.insert(line.captured(1), line.captured(2));
    static const QRegularExpression unprotected(QStringLiteral("^\\s+unprotected: (\\S+)$"),
                                                QRegularExpression::MultilineOption);
    QStringList functions;
    for (const QRegularExpressionMatch &line : unprotected.globalMatch(check.output))
        functions.append(line.captured(1));
    unprotectedFunctions = functions.join(u' ');
    QVERIFY2(!hardeningReport.isEmpty(), qPrintable(check.output));
}

QString TestPackage::field(const QString &name) const
{
    const ToolRun value = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, name});
    return value.exitCode == 0 ? value.output.trimmed() : QString();
}

QString TestPackage::gunzip(const QString &path) const
{
    const ToolRun gzip = runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    return gzip.exitCode == 0 ? gzip.output : QString();
}

void TestPackage::lintian()
{
    // Only the package's own checks: no configuration or profile of the user's.
    const ToolRun lintian = runTool(QStringLiteral("lintian"),
                                    {QStringLiteral("--no-user-dirs"), QStringLiteral("--no-cfg"),
                                     QStringLiteral("--profile"), QStringLiteral("debian"), QStringLiteral("--fail-on"),
                                     QStringLiteral("error,warning"), package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
}

void TestPackage::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern"); // matched against the whole value

    const auto row = [](const char *name, const QString &pattern) {
        QTest::newRow(name) << QString::fromLatin1(name) << pattern;
    };
    row("Package", QStringLiteral("key-frenzy"));
    row("Version", QRegularExpression::escape(QStringLiteral(KEYFRENZY_VERSION)));
    row("Section", QStringLiteral("games"));
    row("Priority", QStringLiteral("optional"));
    row("Architecture", QRegularExpression::escape(architecture));
    row("Maintainer", QRegularExpression::escape(QStringLiteral(KEYFRENZY_MAINTAINER)));
    row("Homepage", QRegularExpression::escape(QStringLiteral(KEYFRENZY_HOMEPAGE)));
    // From the program's own libraries, as dpkg-shlibdeps finds them.
    row("Depends", QStringLiteral(".*\\blibqt6widgets6 \\(>= 6\\.[^)]*\\).*"));
    row("Recommends",
        QStringLiteral("fonts-roboto-unhinted, fonts-dejavu-core, qt6-wayland, libcanberra0, libcanberra-pulse, "
                       "sound-theme-freedesktop"));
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

    for (const PackagedFile &file : expectedFiles())
        QTest::newRow(qPrintable(file.path)) << file.path << file.mode;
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

void TestPackage::nothingElse()
{
    // Neither the plain install's program in bin/ and its LICENSE, nor
    // anything else that the list above does not name.
    QSet<QString> expected;
    for (const PackagedFile &file : expectedFiles())
        expected.insert(file.path);
    static const QRegularExpression nonDirectory(QStringLiteral("^[^d]\\S* .* (\\./\\S+)$"),
                                                 QRegularExpression::MultilineOption);
    QStringList extra;
    for (const QRegularExpressionMatch &entry : nonDirectory.globalMatch(listing)) {
        if (!expected.contains(entry.captured(1)))
            extra.append(entry.captured(1));
    }
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(u' ')));
}

void TestPackage::hardening_data()
{
    QTest::addColumn<QString>("feature");

    for (const char *feature :
         {"Position Independent Executable", "Stack protected", "Read-only relocations", "Immediate binding"})
        QTest::newRow(feature) << QString::fromLatin1(feature);
}

void TestPackage::hardening()
{
    QFETCH(QString, feature);

    const QString verdict = hardeningReport.value(feature);
    QVERIFY2(verdict.startsWith(QLatin1StringView("yes")), qPrintable(feature + QStringLiteral(": ") + verdict));
}

void TestPackage::fortified()
{
#ifdef KEYFRENZY_SANITIZED
    QSKIP("The sanitizer build goes without fortification");
#endif
    const QString verdict = hardeningReport.value(QStringLiteral("Fortify Source functions"));
    if (verdict.startsWith(QLatin1StringView("yes")))
        return;

    // Fortification checks a call only where the compiler knows the size of
    // the buffer, and this program copies only into Qt's containers, whose
    // buffers it cannot see. So hardening-check may find no checked call.
    // Then the unchecked calls may only be those that lintian does not count
    // for that reason, and the built program must show in its debug
    // information that the checked wrappers were compiled in.
    const QSet<QString> uncheckable{QStringLiteral("memcpy"), QStringLiteral("memmove"), QStringLiteral("memset"),
                                    QStringLiteral("wmemcpy"), QStringLiteral("wmemmove")};
    for (const QString &function : unprotectedFunctions.split(u' ', Qt::SkipEmptyParts))
        QVERIFY2(uncheckable.contains(function), qPrintable(verdict + u' ' + unprotectedFunctions));

    const ToolRun lines = runTool(QStringLiteral("readelf"),
                                  {QStringLiteral("--debug-dump=line"), QStringLiteral(KEYFRENZY_PROGRAM)});
    QVERIFY2(lines.exitCode == 0, qPrintable(lines.output));
    if (!lines.output.contains(QLatin1StringView("File Name Table")))
        QSKIP("The program is built without debug information");
    QVERIFY2(lines.output.contains(QLatin1StringView("string_fortified.h")), qPrintable(verdict));
}

void TestPackage::controlFlowProtected()
{
#if !defined(Q_PROCESSOR_X86)
    QSKIP("Control-flow protection marks code on x86 only");
#endif
    // Every function that may be reached indirectly starts on the marking
    // instruction, main among them; the built program still has its symbols.
    const ToolRun main = runTool(QStringLiteral("objdump"),
                                 {QStringLiteral("--disassemble=main"), QStringLiteral(KEYFRENZY_PROGRAM)});
    QVERIFY2(main.exitCode == 0, qPrintable(main.output));
    static const QRegularExpression firstInstruction(
        QStringLiteral("<main>:\\n\\s*[0-9a-f]+:\\s+(?:[0-9a-f]{2} )+\\s*(\\S+)"));
    const QRegularExpressionMatch first = firstInstruction.match(main.output);
    QVERIFY2(first.hasMatch(), qPrintable(main.output));
    QCOMPARE(first.captured(1), Q_PROCESSOR_WORDSIZE == 8 ? QStringLiteral("endbr64") : QStringLiteral("endbr32"));
}

void TestPackage::strippedWithoutRunpath()
{
    // Its libraries come from the system's library path.
    const ToolRun dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), program()});
    QVERIFY2(dynamic.exitCode == 0, qPrintable(dynamic.output));
    QVERIFY2(!dynamic.output.contains(QRegularExpression(QStringLiteral("\\((RUNPATH|RPATH)\\)"))),
             qPrintable(dynamic.output));

    // No symbol table, no debug information, no compilers' version notes.
    const ToolRun sections = runTool(QStringLiteral("readelf"),
                                     {QStringLiteral("--sections"), QStringLiteral("--wide"), program()});
    QVERIFY2(sections.exitCode == 0, qPrintable(sections.output));
    static const QRegularExpression unneeded(QStringLiteral("\\] (\\.symtab|\\.debug\\S*|\\.comment|\\.note) "));
    QVERIFY2(!sections.output.contains(unneeded), qPrintable(sections.output));
}

void TestPackage::menuEntryStartsProgram()
{
    const QString entry = readText(unpacked(QStringLiteral("usr/share/applications/%1.desktop").arg(appId)));
    static const QRegularExpression execKey(QStringLiteral("^Exec=(\\S+)"), QRegularExpression::MultilineOption);
    const QString command = execKey.match(entry).captured(1);
    QVERIFY2(!command.isEmpty(), qPrintable(entry));

    // The folders of Debian's PATH, in the package.
    QStringList path;
    for (const char *folder : {"usr/local/bin", "usr/bin", "bin", "usr/local/games", "usr/games"})
        path.append(unpacked(QString::fromLatin1(folder)));
    const QString found = QStandardPaths::findExecutable(command, path);
    QCOMPARE(found, program());

    const QString failure = startFailure(found);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestPackage::manualPage()
{
    const QString page = gunzip(unpacked(QStringLiteral("usr/share/man/man6/key-frenzy.6.gz")));
    QCOMPARE(page, readText(QStringLiteral(KEYFRENZY_BUILD_DIR "/data/man/key-frenzy.6")));
    // Dated the release's day, with the package's version.
    const QString title = QStringLiteral(".TH KEY-FRENZY 6 " KEYFRENZY_RELEASE_DATE " \"KEY-FRENZY %1\" \"Games\"\n")
                              .arg(field(QStringLiteral("Version")));
    QVERIFY2(page.contains(u'\n' + title), qPrintable(page.left(200)));

    // groff's warnings, all of them, as errors.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("key-frenzy.6"));
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page.toUtf8()) == page.toUtf8().size());
    file.close();
    const ToolRun groff = runTool(QStringLiteral("groff"),
                                  {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), copy});
    QVERIFY2(groff.exitCode == 0 && groff.output.isEmpty(), qPrintable(groff.output));
}

void TestPackage::manualPageSections_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("pattern"); // found in the section's text

    QTest::newRow("NAME") << QStringLiteral("NAME") << QStringLiteral("^key\\\\-frenzy \\\\- \\S");
    QTest::newRow("SYNOPSIS") << QStringLiteral("SYNOPSIS") << QStringLiteral("^\\.B key\\\\-frenzy$");
    QTest::newRow("DESCRIPTION") << QStringLiteral("DESCRIPTION") << QStringLiteral("15 seconds");
    QTest::newRow("ENVIRONMENT") << QStringLiteral("ENVIRONMENT") << QStringLiteral("^\\.B QT_QPA_PLATFORM$");
    QTest::newRow("FILES") << QStringLiteral("FILES") << QStringLiteral("^None\\.$");
    QTest::newRow("SEE ALSO") << QStringLiteral("SEE ALSO") << QStringLiteral("^\\.BR \\S+ \\(\\d\\)");
}

void TestPackage::manualPageSections()
{
    QFETCH(QString, section);
    QFETCH(QString, pattern);

    const QString page = gunzip(unpacked(QStringLiteral("usr/share/man/man6/key-frenzy.6.gz")));
    const QRegularExpression heading(QStringLiteral("^\\.SH \"?%1\"?$").arg(QRegularExpression::escape(section)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch start = heading.match(page);
    QVERIFY2(start.hasMatch(), qPrintable(page));
    const qsizetype next = page.indexOf(QLatin1StringView("\n.SH "), start.capturedEnd());
    const QString text = page.mid(start.capturedEnd() + 1, next < 0 ? -1 : next - start.capturedEnd());
    QVERIFY2(text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption)), qPrintable(text));
}

void TestPackage::changelog()
{
    // The source parses as a Debian changelog whose latest entry is this
    // version, released on the release's day, and the package carries it as
    // it stands.
    const QString source = sourceDir + QStringLiteral("/data/changelog");
    const ToolRun parsed = runTool(QStringLiteral("dpkg-parsechangelog"), {QStringLiteral("-l"), source});
    QVERIFY2(parsed.exitCode == 0, qPrintable(parsed.output));
    QVERIFY2(parsed.output.contains(QStringLiteral("Source: key-frenzy\n")), qPrintable(parsed.output));
    QVERIFY2(parsed.output.contains(QStringLiteral("\nVersion: %1\n").arg(field(QStringLiteral("Version")))),
             qPrintable(parsed.output));
    static const QRegularExpression dateField(QStringLiteral("^Date: (.+)$"), QRegularExpression::MultilineOption);
    const QString date = dateField.match(parsed.output).captured(1);
    QCOMPARE(QDateTime::fromString(date, Qt::RFC2822Date).date(),
             QDate::fromString(QStringLiteral(KEYFRENZY_RELEASE_DATE), Qt::ISODate));

    QCOMPARE(gunzip(unpacked(QStringLiteral("usr/share/doc/key-frenzy/changelog.gz"))), readText(source));
}

QList<Paragraph> TestPackage::copyrightParagraphs() const
{
    return readParagraphs(readText(unpacked(QStringLiteral("usr/share/doc/key-frenzy/copyright"))));
}

void TestPackage::copyright_data()
{
    QTest::addColumn<QString>("path"); // in the source
    QTest::addColumn<QString>("licence");

    QTest::newRow("code") << QStringLiteral("app/main.cpp") << QStringLiteral("Expat");
    QTest::newRow("build") << QStringLiteral("CMakeLists.txt") << QStringLiteral("Expat");
    QTest::newRow("icon art") << QStringLiteral("data/icons/key-frenzy-32.xpm") << QStringLiteral("Expat");
    QTest::newRow("bell protocol") << QStringLiteral("window/forms/protocols/xdg-system-bell-v1.xml")
                                   << QStringLiteral("Expat");
    QTest::newRow("metainfo") << QStringLiteral("data/key-frenzy.metainfo.xml.in") << QStringLiteral("CC0-1.0");
}

void TestPackage::copyright()
{
    QFETCH(QString, path);
    QFETCH(QString, licence);

    QVERIFY2(QFile::exists(sourceDir + u'/' + path), qPrintable(path));
    const QList<Paragraph> paragraphs = copyrightParagraphs();
    QVERIFY(!paragraphs.isEmpty());
    QCOMPARE(paragraphs.first().value(QStringLiteral("Format")),
             QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));

    // The last Files paragraph that matches the file is the one that holds.
    const Paragraph *holding = nullptr;
    for (const Paragraph &paragraph : paragraphs) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &pattern : paragraph.value(QStringLiteral("Files")).split(blanks, Qt::SkipEmptyParts)) {
            if (matchesFilesPattern(pattern, path))
                holding = &paragraph;
        }
    }
    QVERIFY2(holding, qPrintable(path));
    QVERIFY2(!holding->value(QStringLiteral("Copyright")).isEmpty(), qPrintable(path));
    QCOMPARE(holding->value(QStringLiteral("License")).section(u'\n', 0, 0), licence);
}

void TestPackage::copyrightLicenceTexts()
{
    // Every licence that a Files paragraph names is given: its text, or
    // where Debian keeps it.
    const QList<Paragraph> paragraphs = copyrightParagraphs();
    QHash<QString, QString> texts;
    QSet<QString> named;
    for (const Paragraph &paragraph : paragraphs) {
        const QString licence = paragraph.value(QStringLiteral("License"));
        if (paragraph.contains(QStringLiteral("Files")))
            named.insert(licence.section(u'\n', 0, 0));
        if (licence.contains(u'\n'))
            texts.insert(licence.section(u'\n', 0, 0), licence.section(u'\n', 1));
    }
    QVERIFY(!named.isEmpty());
    for (const QString &licence : named)
        QVERIFY2(!texts.value(licence).trimmed().isEmpty(), qPrintable(licence));

    // The Expat text is LICENSE's, below its title and copyright line.
    const QString licenceFile = readText(sourceDir + QStringLiteral("/LICENSE"));
    const qsizetype copyrightLine = licenceFile.indexOf(QLatin1StringView("\nCopyright "));
    QVERIFY(copyrightLine >= 0);
    const QString terms = licenceFile.mid(licenceFile.indexOf(u'\n', copyrightLine + 1));
    QString expat = texts.value(QStringLiteral("Expat"));
    expat.replace(QRegularExpression(QStringLiteral("^\\.$"), QRegularExpression::MultilineOption), QString());
    QCOMPARE(expat.simplified(), terms.simplified());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
