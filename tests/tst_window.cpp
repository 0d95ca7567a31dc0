// The window as it opens: every control's box, caption, colours, font,
// alignment and visibility, the keyboard input, the timer and the game state.

#include "window/forms/fonts.h"
#include "window/forms/text.h"
#include "window/frmkf.h"

#include "design.h"
#include "gamewindow.h"
#include "pixelart.h"
#include "rules.h"

#include "forms/labelmouse.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor black(design::black);
const QColor yellow(design::yellow);
const QColor orange(design::orange);
const QColor red(design::red);
const QColor green(design::green);

// Heavy marks labels that must ask for Arial Black at weight Black, Default those that must carry
// exactly the window's own font; labelAtStart branches on it.
enum class Face { Heavy, Default };

// Gives the object name of one key in a row, so ("Label1", 10) becomes "Label1(10)". The label
// table finds the keys by this name, and rowKeysReportTheirIndex checks that each index carries
// it.
QString rowKeyName(const char *row, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1StringView(row)).arg(index);
}

} // namespace

// The "face" column stores Face as a metatype and QFETCH reads it back. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Face)

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and, where a _data function
    // supplies rows, around every single row.
    void init();
    void cleanup();

    void labelAtStart_data();
    void labelAtStart();
    void captionsFitTheirBoxes();
    void windowAtStart();
    void iconInEverySize_data();
    void iconInEverySize();
    void keyCatchersAtStart();
    void gameStateAtStart();
    void loadRunsOnceBeforeTheFirstShow_data();
    void loadRunsOnceBeforeTheFirstShow();
    void rowKeysReportTheirIndex_data();
    void rowKeysReportTheirIndex();
    void resizingMovesNoControl();
    void installedDesignFaceDrawsTheSame();

private:
    // Filled by init() and destroyed by cleanup(), so a test may click, resize or change fonts
    // without the next one noticing.
    std::unique_ptr<Frmkf> form;
};

// Opens a new window for the coming test. When the check fails, Qt Test does not run the test
// function, which is why the tests use form without checking it for null.
void TestWindow::init()
{
    QVERIFY(gamewindow::open(form));
}

// Runs after a failed test as well, so a window left in an odd state goes away before the next
// init().
void TestWindow::cleanup()
{
    form.reset();
}

void TestWindow::labelAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QColor>("foreColor"); // invalid: the desktop's button text
    QTest::addColumn<QColor>("backColor"); // invalid: the desktop's button face
    QTest::addColumn<Face>("face");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("border");

    const auto row = [](const char *name, QRect box, const char *caption, QColor fore, QColor back, Face face, int size,
                        bool italic, bool centred = true, bool border = false, bool visible = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << box << QString::fromLatin1(caption) << visible << fore
                            << back << face << size << italic << centred << border;
    };
    const Face heavy = Face::Heavy;
    row("Lblots", design::Lblots, "KEY-FRENZY", green, black, heavy, 64, true);
    row("Lblchosenots", design::Lblchosenots, "Hit these letters as many time as you can in 15 seconds :", yellow,
        black, heavy, 19, true);
    row("Lblchosen", design::Lblchosen, "S", yellow, black, heavy, 96, false);
    row("Lblchosen2", design::Lblchosen2, "T", orange, black, heavy, 96, false);
    row("Lblkello1", design::Lblkello1, " 0", red, black, heavy, 16, false);
    row("Lblkello2", design::Lblkello2, " 0", red, black, heavy, 16, false);
    row("Lblkaksari", design::Lblkaksari, ":", red, black, heavy, 16, false);
    row("Lblkello3", design::Lblkello3, " 1", red, black, heavy, 16, false);
    row("Lblkello4", design::Lblkello4, " 5", red, black, heavy, 16, false);
    row("Lblpisteet", design::Lblpisteet, " 0", red, black, heavy, 16, false);
    row("Lblstart", design::Lblstart, "Game starts, when you hit the yellow letter first time!", yellow, black, heavy,
        19, true);
    row("Lbljatka", design::Lbljatka, "Continue", QColor(), QColor(), Face::Default, 11, false, true, true, false);
    row("Lblversion", design::Lblversion, "Version 1.00", green, black, heavy, 16, true, false);
    row("Lblwritten", design::Lblwritten, "Written in C++ with Qt", green, black, heavy, 16, true, false);

    for (int i = 0; i < design::rowLength; ++i) {
        const QString caption(QLatin1Char(design::rowCharacter(i)));
        for (const auto &[name, box, back] :
             {std::tuple{"Label1", design::Label1(i), yellow}, {"Label2", design::Label2(i), orange}}) {
            const QByteArray key = rowKeyName(name, i).toLatin1();
            QTest::newRow(key.constData()) << QString::fromLatin1(key) << box << caption << true << QColor() << back
                                           << Face::Default << 11 << false << true << true;
        }
    }
}

void TestWindow::labelAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(QColor, foreColor);
    QFETCH(QColor, backColor);
    QFETCH(Face, face);
    QFETCH(int, pixelSize);
    QFETCH(bool, italic);
    QFETCH(bool, centred);
    QFETCH(bool, border);

    const auto *label = form->findChild<forms::Label *>(name);
    QVERIFY2(label, qPrintable(name));
    QCOMPARE(label->geometry(), box);
    QCOMPARE(label->caption(), caption);
    QCOMPARE(label->isVisible(), visible);
    QVERIFY(label->isEnabled());
    const QPalette desktop = form->palette();
    QCOMPARE(label->foreColor(), foreColor.isValid() ? foreColor : desktop.color(QPalette::ButtonText));
    QCOMPARE(label->backColor(), backColor.isValid() ? backColor : desktop.color(QPalette::Button));
    QCOMPARE(label->alignment(), centred ? Qt::AlignHCenter : Qt::AlignLeft);
    QCOMPARE(label->hasBorder(), border);

    const QFont font = label->font();
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.italic(), italic);
    const QFontInfo resolved(font);
    if (face == Face::Heavy) {
        QCOMPARE(font.families().value(0), QStringLiteral("Arial Black"));
        QCOMPARE(font.weight(), QFont::Black);
        // The face actually drawn is a heavy one: Arial Black or its stand-in.
        QVERIFY2(resolved.family() == QLatin1String("Arial Black") || resolved.family() == QLatin1String("Roboto"),
                 qPrintable(resolved.family()));
        QCOMPARE(resolved.weight(), int(QFont::Black));
        QCOMPARE(resolved.italic(), italic);
    } else {
        QCOMPARE(font, form->font()); // the window's default face, not one of its own
        QCOMPARE(resolved.weight(), int(QFont::Normal));
        QVERIFY(!resolved.italic());
    }
}

// Every caption a label can show, drawn in its font, keeps its ink inside the
// box (inside the border where there is one).
void TestWindow::captionsFitTheirBoxes()
{
    QList<std::pair<const forms::Label *, QString>> cases;
    for (auto *label : form->findChildren<forms::Label *>())
        cases.append({label, label->caption()});
    // Either big label can come to show any character of the rows, not just its first one, so both
    // are measured with all of them.
    for (const char character : design::rowCharacters) {
        cases.append({form->Lblchosen, QString(QLatin1Char(character))});
        cases.append({form->Lblchosen2, QString(QLatin1Char(character))});
    }
    for (int digit = 0; digit <= 9; ++digit)
        cases.append({form->Lblkello4, forms::numberText(qint16(digit))});
    // The score is a qint16, and 32767 is the largest value that type holds.
    cases.append({form->Lblpisteet, forms::numberText(32767)});

    for (const auto &[label, caption] : cases) {
        const QFontMetrics metrics(label->font());
        const QRect box = label->captionRect();
        const int advance = metrics.horizontalAdvance(caption);
        // Works out where the text starts: a caption 60 wide in a box 100 wide starts at 20. One
        // 120 wide would start at -10, and its ink could then stick out on the left.
        const int left = label->alignment() == Qt::AlignHCenter ? (box.width() - advance) / 2 : 0;
        // tightBoundingRect() measures from the baseline, with negative y above it. Adding the
        // ascent moves the baseline down from the top of the box, so that ink and box share one
        // coordinate system.
        const QRect ink = metrics.tightBoundingRect(caption).translated(box.left() + left,
                                                                        box.top() + metrics.ascent());
        QVERIFY2(box.contains(ink),
                 qPrintable(QStringLiteral("%1 \"%2\": ink %3,%4 %5x%6 outside %7,%8 %9x%10")
                                .arg(label->objectName(), caption)
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        // Ink alone is not enough: the blank in a caption such as " 0" leaves no ink but still
        // takes up width.
        QVERIFY2(advance <= box.width(), qPrintable(label->objectName() + QLatin1Char(' ') + caption));
    }
}

void TestWindow::windowAtStart()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("KEY-FRENZY"));
    QCOMPARE(form->size(), design::clientSize);
    QCOMPARE(form->backColor(), black);
    QVERIFY(form->isVisible());
    QVERIFY(form->isEnabled());
    QCOMPARE(form->geometry().center(), form->screen()->availableGeometry().center());
    // The lists are compared element by element, so the order of the sizes counts too.
    QCOMPARE(form->windowIcon().availableSizes(), design::iconSizes());
    QVERIFY(form->windowIcon().pixmap(QSize(32, 32)).toImage().hasAlphaChannel());
    // 14 named labels and two rows of 39 keys. A label added to the window without a row in
    // labelAtStart_data is noticed here.
    QCOMPARE(form->findChildren<forms::Label *>().size(), 92);
}

// The window carries its icon in every size that the install puts in the
// desktop's icon theme, each the pixel art enlarged by a whole factor.
void TestWindow::iconInEverySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("artSize");

    for (const design::IconSize &icon : design::icons)
        QTest::addRow("%dx%d", icon.size, icon.size) << icon.size << icon.art;
}

void TestWindow::iconInEverySize()
{
    QFETCH(int, size);
    QFETCH(int, artSize);

    const QImage art(QStringLiteral(":/icons/key-frenzy-%1.xpm").arg(artSize));
    // An image that could not be loaded has size 0x0 and fails here, before its size is relied on.
    QCOMPARE(art.size(), QSize(artSize, artSize));
    const QImage image = form->windowIcon().pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The factor is an integer division, so size has to be a multiple of artSize: a 48 pixel icon
    // from 16 pixel art is compared at factor 3.
    const QString difference = design::differenceFromArt(image, art, size / artSize);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestWindow::keyCatchersAtStart()
{
    for (auto *box : {form->Pic1, form->Pic2}) {
        QVERIFY(box->isVisible());
        QVERIFY(box->isEnabled());
        QCOMPARE(box->backColor(), black);
        // Only the forms layer passes the input; Qt's own focus moves never do.
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(form->Pic1->geometry(), design::Pic1);
    QCOMPARE(form->Pic2->geometry(), design::Pic2);
    QCOMPARE(form->focusWidget(), form->Pic1);
    QVERIFY(form->Pic1->holdsInput());
    QVERIFY(!form->Pic2->holdsInput());

    // Pic1 comes before Pic2 in the tab order, and they are the only
    // controls that can hold the input.
    QList<QWidget *> stops;
    for (QWidget *w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain()) {
        if (qobject_cast<forms::PictureBox *>(w) || w->focusPolicy() != Qt::NoFocus)
            stops.append(w);
    }
    QCOMPARE(stops, (QList<QWidget *>{form->Pic1, form->Pic2}));

    QVERIFY(!form->Timer1->isEnabled());
    QCOMPARE(form->Timer1->interval(), design::tickMs);
}

void TestWindow::gameStateAtStart()
{
    QCOMPARE(form->chosen, qint16(design::yellowAtStart));
    QCOMPARE(form->chosen2, qint16(design::orangeAtStart));
    QCOMPARE(10 * form->tens + form->ones, design::gameSeconds);
    QVERIFY(form->ones >= 0 && form->ones <= 9);
    QCOMPARE(form->points, qint16(0));
}

void TestWindow::loadRunsOnceBeforeTheFirstShow_data()
{
    // The number picks the branch of the switch in showThe.
    QTest::addColumn<int>("way");
    QTest::newRow("show") << 0;
    QTest::newRow("setVisible") << 1;
    QTest::newRow("showMaximized") << 2;
    QTest::newRow("showNormal") << 3;
}

// The load sets the start-up state before the first show, however the window
// is shown, and never again: a second show keeps what play has changed.
void TestWindow::loadRunsOnceBeforeTheFirstShow()
{
    QFETCH(int, way);
    const auto showThe = [way](Frmkf &window) {
        switch (way) {
        case 0:
            window.show();
            break;
        case 1:
            window.setVisible(true);
            break;
        case 2:
            window.showMaximized();
            break;
        default:
            window.showNormal();
            break;
        }
    };

    // The yellow target that each show event finds.
    struct ShowSpy : QObject {
        QList<qint16> targets;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                targets.append(static_cast<Frmkf *>(watched)->chosen);
            return false;
        }
    } spy;
    Frmkf window;
    QCOMPARE(window.chosen, qint16(0)); // not loaded yet
    window.installEventFilter(&spy);
    const QList<qint16> &targetsAtShow = spy.targets;

    showThe(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(targetsAtShow, QList<qint16>{83});
    QCOMPARE(window.Pic1->holdsInput(), true);

    labelmouse::click((*window.Label1)[10]); // yellow target "A"
    QCOMPARE(window.chosen, qint16(65));
    window.hide();
    showThe(window);
    window.show();
    window.setVisible(true);
    QCOMPARE(targetsAtShow, (QList<qint16>{83, 65}));
    QCOMPARE(window.chosen, qint16(65));
    QCOMPARE(window.chosen2, qint16(84));
}

void TestWindow::rowKeysReportTheirIndex_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("yellow") << QStringLiteral("Label1");
    QTest::newRow("orange") << QStringLiteral("Label2");
}

void TestWindow::rowKeysReportTheirIndex()
{
    QFETCH(QString, row);
    auto *keys = row == QLatin1String("Label1") ? form->Label1 : form->Label2;
    QCOMPARE(keys->count(), design::rowLength);
    QSignalSpy clicks(keys, &forms::LabelArray::clicked);
    for (qint16 i = 0; i < keys->count(); ++i) {
        forms::Label *key = (*keys)[i];
        QCOMPARE(key->objectName(), rowKeyName(qPrintable(row), i));
        labelmouse::click(key, Qt::LeftButton, QPoint(8, 8));
        QCOMPARE(clicks.size(), i + 1);
        QCOMPARE(clicks.last().at(0).value<qint16>(), i);
    }
    // Only a whole left click counts.
    labelmouse::click((*keys)[0], Qt::RightButton, QPoint(8, 8));
    labelmouse::press((*keys)[0], Qt::LeftButton, QPoint(8, 8));
    labelmouse::release((*keys)[0], Qt::LeftButton, QPoint(40, 8));
    QCOMPARE(clicks.size(), int(keys->count()));
}

void TestWindow::resizingMovesNoControl()
{
    QMap<QObject *, QRect> before;
    for (auto *child : form->findChildren<QWidget *>())
        before.insert(child, child->geometry());
    for (auto *label : form->labels())
        before.insert(label, label->geometry());
    form->resize(900, 700);
    QCOMPARE(form->size(), QSize(900, 700));
    form->showMaximized();
    QTest::qWait(0);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto *label = qobject_cast<const forms::Label *>(it.key());
        QCOMPARE(label ? label->geometry() : static_cast<const QWidget *>(it.key())->geometry(), it.value());
    }
}

QTEST_MAIN(TestWindow)
// Where Arial Black is missing, the controls set in the design face come to
// ask for Roboto alone and draw with the very face, style and size they drew
// with before; the others keep the window's font.
void TestWindow::installedDesignFaceDrawsTheSame()
{
    struct Drawn {
        QString family;
        int weight, pixelSize;
        bool italic;
        bool operator==(const Drawn &) const = default;
    };
    const auto drawn = [](const auto *control) {
        const QFontInfo info(control->font());
        return Drawn{info.family(), info.weight(), info.pixelSize(), info.italic()};
    };
    const QList<forms::Label *> labels = form->findChildren<forms::Label *>();
    QList<Drawn> before;
    for (const auto *label : labels)
        before.append(drawn(label));

    forms::useInstalledDesignFace(form.get(), Frmkf::designFace);

    const QStringList families = QFontDatabase::families();
    const bool standIn = !families.contains(QStringLiteral("Arial Black"), Qt::CaseInsensitive)
        && families.contains(QStringLiteral("Roboto"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const forms::Label *label = labels.at(i);
        QVERIFY2(drawn(label) == before.at(i), qPrintable(label->objectName()));
        if (label->font() == form->font())
            continue; // the window's font, untouched
        QCOMPARE(label->font().families().value(0), standIn ? QStringLiteral("Roboto") : QStringLiteral("Arial Black"));
    }
}

#include "tst_window.moc"
