// The window as it opens: every control's box, caption, colours, font,
// alignment and visibility, the keyboard input, the timer and the game state.

#include "game/character_table.h"
#include "window/forms/fonts.h"
#include "window/forms/text.h"
#include "window/frmkf.h"

#include "gamewindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor black(0, 0, 0);
const QColor yellow(255, 255, 0);
const QColor orange(255, 128, 0);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);

enum class Face { Heavy, Default };

QString rowKeyName(const char *row, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1StringView(row)).arg(index);
}

} // namespace

Q_DECLARE_METATYPE(Face)

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void labelAtStart_data();
    void labelAtStart();
    void captionsFitTheirBoxes();
    void windowAtStart();
    void keyCatchersAtStart();
    void gameStateAtStart();
    void rowKeysReportTheirIndex_data();
    void rowKeysReportTheirIndex();
    void resizingMovesNoControl();
    void installedDesignFaceDrawsTheSame();

private:
    std::unique_ptr<Frmkf> form;
};

void TestWindow::init()
{
    QVERIFY(gamewindow::open(form));
}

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

    const auto row = [](const char *name, QRect box, const char *caption, QColor fore, QColor back,
                        Face face, int size, bool italic, bool centred = true, bool border = false,
                        bool visible = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << box << QString::fromLatin1(caption)
                            << visible << fore << back << face << size << italic << centred << border;
    };
    const Face heavy = Face::Heavy;
    row("Lblots", {24, 16, 617, 73}, "KEY-FRENZY", green, black, heavy, 64, true);
    row("Lblchosenots", {8, 96, 641, 33}, "Hit these letters as many time as you can in 15 seconds :",
        yellow, black, heavy, 19, true);
    row("Lblchosen", {240, 120, 97, 121}, "S", yellow, black, heavy, 96, false);
    row("Lblchosen2", {352, 120, 97, 121}, "T", orange, black, heavy, 96, false);
    row("Lblkello1", {288, 248, 17, 25}, " 0", red, black, heavy, 16, false);
    row("Lblkello2", {312, 248, 17, 25}, " 0", red, black, heavy, 16, false);
    row("Lblkaksari", {336, 248, 17, 25}, ":", red, black, heavy, 16, false);
    row("Lblkello3", {360, 248, 17, 25}, " 1", red, black, heavy, 16, false);
    row("Lblkello4", {384, 248, 17, 25}, " 5", red, black, heavy, 16, false);
    row("Lblpisteet", {296, 280, 97, 25}, " 0", red, black, heavy, 16, false);
    row("Lblstart", {8, 304, 641, 25}, "Game starts, when you hit the yellow letter first time!",
        yellow, black, heavy, 19, true);
    row("Lbljatka", {288, 384, 113, 17}, "Continue", QColor(), QColor(), Face::Default, 11, false,
        true, true, false);
    row("Lblversion", {8, 384, 129, 25}, "Version 1.00", green, black, heavy, 16, true, false);
    row("Lblwritten", {432, 384, 217, 25}, "Written in C++ with Qt", green, black, heavy, 16, true,
        false);

    for (int i = 0; i < characterCount; ++i) {
        const QByteArray caption(1, characterTable[std::size_t(i)]);
        for (const auto &[name, top, back] : {std::tuple{"Label1", 336, yellow}, {"Label2", 352, orange}}) {
            const QByteArray key = rowKeyName(name, i).toLatin1();
            QTest::newRow(key.constData())
                << QString::fromLatin1(key) << QRect(16 + 16 * i, top, 17, 17)
                << QString::fromLatin1(caption) << true << QColor() << back << Face::Default << 11
                << false << true << true;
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
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);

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
    for (int i = 0; i < characterCount; ++i) {
        cases.append({form->Lblchosen, characterText(qint16(i))});
        cases.append({form->Lblchosen2, characterText(qint16(i))});
    }
    for (int digit = 0; digit <= 9; ++digit)
        cases.append({form->Lblkello4, forms::numberText(qint16(digit))});
    cases.append({form->Lblpisteet, forms::numberText(32767)});

    for (const auto &[label, caption] : cases) {
        const QFontMetrics metrics(label->font());
        const QRect box = label->captionRect();
        const int advance = metrics.horizontalAdvance(caption);
        const int left = label->alignment() == Qt::AlignHCenter ? (box.width() - advance) / 2 : 0;
        const QRect ink = metrics.tightBoundingRect(caption).translated(box.left() + left,
                                                                       box.top() + metrics.ascent());
        QVERIFY2(box.contains(ink),
                 qPrintable(QStringLiteral("%1 \"%2\": ink %3,%4 %5x%6 outside %7,%8 %9x%10")
                                .arg(label->objectName(), caption)
                                .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        QVERIFY2(advance <= box.width(), qPrintable(label->objectName() + QLatin1Char(' ') + caption));
    }
}

void TestWindow::windowAtStart()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("KEY-FRENZY"));
    QCOMPARE(form->size(), QSize(656, 422));
    QCOMPARE(form->backColor(), black);
    QVERIFY(form->isVisible());
    QVERIFY(form->isEnabled());
    QCOMPARE(form->geometry().center(), form->screen()->availableGeometry().center());
    const QList<QSize> iconSizes = form->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
    QVERIFY(form->windowIcon().pixmap(QSize(32, 32)).toImage().hasAlphaChannel());
    QCOMPARE(form->findChildren<forms::Label *>().size(), 92);
}

void TestWindow::keyCatchersAtStart()
{
    for (auto *box : {form->Pic1, form->Pic2}) {
        QVERIFY(box->isVisible());
        QVERIFY(box->isEnabled());
        QCOMPARE(box->backColor(), black);
        QCOMPARE(box->focusPolicy(), Qt::TabFocus);
    }
    QCOMPARE(form->Pic1->geometry(), QRect(32, 152, 113, 9));
    QCOMPARE(form->Pic2->geometry(), QRect(32, 176, 113, 9));
    QCOMPARE(form->focusWidget(), form->Pic1);
    QVERIFY(form->Pic1->holdsInput());
    QVERIFY(!form->Pic2->holdsInput());

    // Pic1 comes before Pic2 in the tab order, and they are the only stops.
    QList<QWidget *> stops;
    for (QWidget *w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            stops.append(w);
    }
    QCOMPARE(stops, (QList<QWidget *>{form->Pic1, form->Pic2}));

    QVERIFY(!form->Timer1->isEnabled());
    QCOMPARE(form->Timer1->interval(), 1000);
}

void TestWindow::gameStateAtStart()
{
    QCOMPARE(form->chosen, qint16(83));
    QCOMPARE(form->chosen2, qint16(84));
    QCOMPARE(form->tens, qint16(1));
    QCOMPARE(form->ones, qint16(5));
    QCOMPARE(form->points, qint16(0));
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
    QCOMPARE(keys->count(), characterCount);
    QSignalSpy clicks(keys, &forms::LabelArray::clicked);
    for (qint16 i = 0; i < keys->count(); ++i) {
        forms::Label *key = (*keys)[i];
        QCOMPARE(key->objectName(), rowKeyName(qPrintable(row), i));
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(clicks.size(), i + 1);
        QCOMPARE(clicks.last().at(0).value<qint16>(), i);
    }
    // Only a whole left click counts.
    QTest::mouseClick((*keys)[0], Qt::RightButton, {}, QPoint(8, 8));
    QTest::mousePress((*keys)[0], Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease((*keys)[0], Qt::LeftButton, {}, QPoint(40, 8));
    QCOMPARE(clicks.size(), int(keys->count()));
}

void TestWindow::resizingMovesNoControl()
{
    QMap<QWidget *, QRect> before;
    for (auto *child : form->findChildren<QWidget *>())
        before.insert(child, child->geometry());
    form->resize(900, 700);
    QCOMPARE(form->size(), QSize(900, 700));
    form->showMaximized();
    QTest::qWait(0);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->geometry(), it.value());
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
    const auto drawn = [](const QWidget *control) {
        const QFontInfo info(control->font());
        return Drawn{info.family(), info.weight(), info.pixelSize(), info.italic()};
    };
    const QList<forms::Label *> labels = form->findChildren<forms::Label *>();
    QList<Drawn> before;
    for (const auto *label : labels)
        before.append(drawn(label));

    forms::useInstalledDesignFace(form.get());

    const QStringList families = QFontDatabase::families();
    const bool standIn = !families.contains(QStringLiteral("Arial Black"), Qt::CaseInsensitive)
        && families.contains(QStringLiteral("Roboto"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const forms::Label *label = labels.at(i);
        QVERIFY2(drawn(label) == before.at(i), qPrintable(label->objectName()));
        if (label->font() == form->font())
            continue; // the window's font, untouched
        QCOMPARE(label->font().families().value(0),
                 standIn ? QStringLiteral("Roboto") : QStringLiteral("Arial Black"));
    }
}

#include "tst_window.moc"
