// Display faces: the font a design face makes, and the switch to its
// stand-in where the face itself is not installed.

#include "window/forms/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <QWidget>

using forms::DisplayFace;

namespace {

// Installed with the program's fonts; a made-up family is never installed.
constexpr QLatin1StringView installed("DejaVu Sans");
constexpr QLatin1StringView alsoInstalled("Roboto");
constexpr QLatin1StringView missing("Not An Installed Face");

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void designFont_data();
    void designFont();
    void useInstalledDesignFace_data();
    void useInstalledDesignFace();
};

void TestFonts::initTestCase()
{
    const QStringList families = QFontDatabase::families();
    for (QLatin1StringView family : {installed, alsoInstalled})
        QVERIFY2(families.contains(QString(family)), qPrintable(QString(family) + QStringLiteral(" is not installed")));
    QVERIFY(!families.contains(QString(missing)));
}

void TestFonts::designFont_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pixels");

    // Points at 96 dpi, rounded to whole pixels.
    QTest::newRow("12 pt") << 12.0 << false << 16;
    QTest::newRow("14.25 pt, italic") << 14.25 << true << 19;
    QTest::newRow("48 pt, italic") << 48.0 << true << 64;
    QTest::newRow("72 pt") << 72.0 << false << 96;
}

void TestFonts::designFont()
{
    QFETCH(qreal, points);
    QFETCH(bool, italic);
    QFETCH(int, pixels);

    const DisplayFace face{missing, installed, QFont::Black};
    const QFont font = forms::designFont(face, points, italic);
    QCOMPARE(font.families(), (QStringList{QString(missing), QString(installed)}));
    QCOMPARE(font.weight(), QFont::Black);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.pixelSize(), pixels);
    // Every caption is plain ASCII: no font looks up fallback faces.
    QVERIFY(font.styleStrategy() & QFont::NoFontMerging);
}

void TestFonts::useInstalledDesignFace_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<bool>("switched");

    QTest::newRow("face missing, stand-in installed") << QString(missing) << QString(installed) << true;
    QTest::newRow("face installed") << QString(alsoInstalled) << QString(installed) << false;
    QTest::newRow("both missing") << QString(missing) << QStringLiteral("Nor This One") << false;
}

// Only the controls set in the face change, and they draw with the very
// face, weight, size and slant they drew with before.
void TestFonts::useInstalledDesignFace()
{
    QFETCH(QString, family);
    QFETCH(QString, standIn);
    QFETCH(bool, switched);

    const QByteArray familyName = family.toLatin1();
    const QByteArray standInName = standIn.toLatin1();
    const DisplayFace face{QLatin1StringView(familyName), QLatin1StringView(standInName), QFont::Bold};

    QWidget window;
    auto *inFace = new QWidget(&window);
    inFace->setFont(forms::designFont(face, 12, true));
    auto *ownFont = new QWidget(&window);
    ownFont->setFont(QFont(QString(installed), 20));
    auto *windowsFont = new QWidget(&window);
    const QFont ownBefore = ownFont->font();
    const QFont windowsBefore = windowsFont->font();
    const QFontInfo drawnBefore(inFace->font());

    forms::useInstalledDesignFace(&window, face);

    const QStringList expected = switched ? QStringList{standIn} : QStringList{family, standIn};
    QCOMPARE(inFace->font().families(), expected);
    const QFontInfo drawn(inFace->font());
    QCOMPARE(drawn.family(), drawnBefore.family());
    QCOMPARE(drawn.weight(), drawnBefore.weight());
    QCOMPARE(drawn.pixelSize(), drawnBefore.pixelSize());
    QCOMPARE(drawn.italic(), drawnBefore.italic());
    QCOMPARE(ownFont->font(), ownBefore);
    QCOMPARE(windowsFont->font(), windowsBefore);
    QVERIFY(!windowsFont->testAttribute(Qt::WA_SetFont));
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
