// Labels and label arrays: where a caption is drawn, the click, the index
// an array's click carries, and how a form draws, clicks and names the
// labels it holds.

#include "window/forms/label.h"
#include "window/forms/labelarray.h"
#include "window/forms/picturebox.h"

#include "labelmouse.h"
#include "testform.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using forms::Label;

namespace {

const QColor background(0, 0, 128);
const QColor ink(Qt::white);

// A window of its own for the controls under test, with room around them
// for the mouse to leave them.
struct Window {
    TestForm widget;

    Window() { widget.resize(300, 120); }

    Label *label(const QRect &box)
    {
        auto *label = new Label(&widget);
        label->setGeometry(box);
        label->setBackColor(background);
        label->setForeColor(ink);
        QFont font = label->font();
        font.setPixelSize(16);
        label->setFont(font);
        return label;
    }

    [[nodiscard]] bool show()
    {
        widget.show();
        return QTest::qWaitForWindowExposed(&widget);
    }
};

// The bounds of the pixels within box that are not the background.
QRect inkIn(const QImage &image, const QRect &box)
{
    QRect bounds;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The label's box as its form draws it.
QImage drawn(Label *label)
{
    return label->form()->grab(label->geometry()).toImage();
}

// Whether every edge of found lies within a pixel of the same edge of expected.
bool withinAPixel(const QRect &found, const QRect &expected)
{
    const auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
    return near(found.left(), expected.left()) && near(found.right(), expected.right())
        && near(found.top(), expected.top()) && near(found.bottom(), expected.bottom());
}

QString corners(const QRect &box)
{
    return QStringLiteral("%1,%2 to %3,%4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
}

// Counts the paint events of a form that draw over a box.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const QRect &box)
        : m_box(box)
    {
    }

    int paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint && static_cast<QPaintEvent *>(event)->region().intersects(m_box);
        return false;
    }

private:
    QRect m_box;
};

// What becomes of the upper of two overlapping labels.
enum class Upper { Shown, Hidden, Deleted };

} // namespace

Q_DECLARE_METATYPE(Upper)

class TestLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionFromTheTopEdge_data();
    void captionFromTheTopEdge();
    void captionIsCutAtTheBorder();
    void captionAsQPainterDrawsIt_data();
    void captionAsQPainterDrawsIt();
    void newCaptionIsPainted();
    void click_data();
    void click();
    void arrayClickCarriesTheIndex();
    void uppermostShownLabelIsDrawnAndClicked_data();
    void uppermostShownLabelIsDrawnAndClicked();
    void screenReadersFindLabelsAmongTheFormsChildren();
};

void TestLabel::captionFromTheTopEdge_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("shownAlignment");

    QTest::newRow("left") << int(Qt::AlignLeft) << false << int(Qt::AlignLeft);
    QTest::newRow("centred") << int(Qt::AlignHCenter) << false << int(Qt::AlignHCenter);
    QTest::newRow("right") << int(Qt::AlignRight) << false << int(Qt::AlignRight);
    QTest::newRow("left, bordered") << int(Qt::AlignLeft) << true << int(Qt::AlignLeft);
    QTest::newRow("centred, bordered") << int(Qt::AlignHCenter) << true << int(Qt::AlignHCenter);
    QTest::newRow("right, bordered") << int(Qt::AlignRight) << true << int(Qt::AlignRight);
    // Only the horizontal part is kept: a caption always starts at the top.
    QTest::newRow("centred, asked for the middle") << int(Qt::AlignCenter) << false << int(Qt::AlignHCenter);
    QTest::newRow("right, asked for the bottom")
        << int(Qt::AlignRight | Qt::AlignBottom) << true << int(Qt::AlignRight);
}

// The box is far taller than a line, so that a caption centred or dropped
// vertically lies well below the first line.
void TestLabel::captionFromTheTopEdge()
{
    QFETCH(int, alignment);
    QFETCH(bool, border);
    QFETCH(int, shownAlignment);

    Window window;
    Label *label = window.label({10, 10, 120, 80});
    label->setAlignment(Qt::Alignment(alignment));
    label->setBorder(border);
    label->setCaption(QStringLiteral("HH"));
    QCOMPARE(label->alignment(), Qt::Alignment(shownAlignment));
    QCOMPARE(label->captionRect(), border ? QRect(1, 1, 118, 78) : QRect(0, 0, 120, 80));

    const QRect box = label->captionRect();
    const QFontMetrics metrics(label->font());
    const int advance = metrics.horizontalAdvance(label->caption());
    int start = box.left();
    if (shownAlignment == Qt::AlignHCenter)
        start += (box.width() - advance) / 2;
    else if (shownAlignment == Qt::AlignRight)
        start += box.width() - advance;
    // The caption's own ink, where the font puts it on a line that starts at
    // the box's top edge: wherever it lands, to a pixel, whatever the font.
    const QRect expected = metrics.tightBoundingRect(label->caption()).translated(start, box.top() + metrics.ascent());
    const QRect found = inkIn(drawn(label), box);
    QVERIFY2(withinAPixel(found, expected),
             qPrintable(QStringLiteral("ink from %1, expected from %2").arg(corners(found), corners(expected))));
}

// A caption too wide for its box is cut inside the border: the border looks
// the same as around no caption at all.
void TestLabel::captionIsCutAtTheBorder()
{
    Window window;
    Label *label = window.label({10, 10, 60, 12});
    label->setBorder(true);
    const QImage empty = drawn(label);
    label->setCaption(QStringLiteral("WWWWWWWWWWWW"));
    const QImage full = drawn(label);

    const QRect inside = label->captionRect();
    QVERIFY(!inkIn(full, inside).isEmpty());
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (!inside.contains(x, y))
                QVERIFY2(full.pixelColor(x, y) == empty.pixelColor(x, y), qPrintable(corners({x, y, 1, 1})));
        }
    }
}

void TestLabel::captionAsQPainterDrawsIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("ownFont");

    QTest::newRow("centred") << QStringLiteral("KEY-FRENZY") << int(Qt::AlignHCenter) << true;
    QTest::newRow("left") << QStringLiteral("Version 1.00") << int(Qt::AlignLeft) << true;
    QTest::newRow("right") << QStringLiteral("Written") << int(Qt::AlignRight) << true;
    QTest::newRow("a leading space") << QStringLiteral(" 0") << int(Qt::AlignHCenter) << true;
    QTest::newRow("wider than the box") << QStringLiteral("Hit these letters as many times as you can")
                                        << int(Qt::AlignHCenter) << true;
    QTest::newRow("in the form's font") << QStringLiteral("Continue") << int(Qt::AlignHCenter) << false;
    QTest::newRow("a line break") << QStringLiteral("two\nlines") << int(Qt::AlignLeft) << true;
}

// A label draws its caption to the very pixels that QPainter::drawText()
// draws on one line from the top of the same box, in the same font.
void TestLabel::captionAsQPainterDrawsIt()
{
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    QFETCH(bool, ownFont);

    Window window;
    const QRect box(10, 10, 160, 40);
    auto *label = new Label(&window.widget);
    label->setGeometry(box);
    label->setBackColor(background);
    label->setForeColor(ink);
    if (ownFont) {
        QFont font = label->font();
        font.setPixelSize(19);
        font.setBold(true);
        label->setFont(font);
    }
    label->setAlignment(Qt::Alignment(alignment));
    label->setCaption(caption);
    const QImage drawnByTheForm = drawn(label);

    label->setCaption(QString());
    QImage expected = drawn(label);
    {
        QPainter painter(&expected);
        painter.setFont(label->font());
        painter.setPen(ink);
        painter.drawText(label->rect(), alignment | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    QCOMPARE(drawnByTheForm, expected);
}

void TestLabel::newCaptionIsPainted()
{
    Window window;
    Label *label = window.label({10, 10, 120, 30});
    PaintCounter counter(label->geometry());
    window.widget.installEventFilter(&counter);
    QVERIFY(window.show());
    QTRY_VERIFY(counter.paints > 0); // the first frame
    counter.paints = 0;

    label->setCaption(QStringLiteral("A"));
    QCOMPARE(label->caption(), QStringLiteral("A"));
    QTRY_VERIFY(counter.paints > 0);
}

void TestLabel::click_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("releasedAt");
    QTest::addColumn<int>("clicks");

    const QPoint inside(5, 5);
    QTest::newRow("left") << int(Qt::LeftButton) << inside << 1;
    QTest::newRow("right") << int(Qt::RightButton) << inside << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << inside << 0;
    QTest::newRow("left, released beside") << int(Qt::LeftButton) << QPoint(125, 5) << 0;
    QTest::newRow("left, released above") << int(Qt::LeftButton) << QPoint(5, -3) << 0;
    QTest::newRow("left, released on the last pixel") << int(Qt::LeftButton) << QPoint(119, 29) << 1;
}

void TestLabel::click()
{
    QFETCH(int, button);
    QFETCH(QPoint, releasedAt);
    QFETCH(int, clicks);

    Window window;
    Label *label = window.label({10, 10, 120, 30});
    QVERIFY(window.show());
    QSignalSpy clicked(label, &Label::clicked);

    const auto mouseButton = Qt::MouseButton(button);
    labelmouse::press(label, mouseButton, QPoint(5, 5));
    QCOMPARE(clicked.size(), 0); // a click is the release
    labelmouse::move(label, releasedAt);
    labelmouse::release(label, mouseButton, releasedAt);
    QCOMPARE(clicked.size(), clicks);
}

void TestLabel::arrayClickCarriesTheIndex()
{
    Window window;
    forms::LabelArray keys(&window.widget, 5);
    QCOMPARE(keys.count(), qint16(5));
    for (qint16 index = 0; index < keys.count(); ++index) {
        QCOMPARE(keys[index]->form(), &window.widget);
        keys[index]->setGeometry(10 + 20 * index, 10, 18, 18);
    }
    QVERIFY(window.show());

    QSignalSpy clicked(&keys, &forms::LabelArray::clicked);
    for (const qint16 index : {3, 0, 4, 3})
        labelmouse::click(keys[index]);
    QList<qint16> indexes;
    for (const QList<QVariant> &arguments : clicked)
        indexes.append(arguments.at(0).value<qint16>());
    QCOMPARE(indexes, (QList<qint16>{3, 0, 4, 3}));
}

void TestLabel::uppermostShownLabelIsDrawnAndClicked_data()
{
    QTest::addColumn<Upper>("upper");
    QTest::newRow("upper shown") << Upper::Shown;
    QTest::newRow("upper hidden") << Upper::Hidden;
    QTest::newRow("upper deleted") << Upper::Deleted;
}

// Two labels, the second created over the first where they overlap: the
// form draws and clicks the second there while it is shown, and the first
// once it is hidden or gone. Outside the overlap each keeps its own box.
void TestLabel::uppermostShownLabelIsDrawnAndClicked()
{
    QFETCH(Upper, upper);

    Window window;
    Label *lower = window.label({10, 10, 100, 40});
    Label *higher = window.label({60, 20, 100, 40});
    const QColor lowerColour(Qt::red);
    const QColor higherColour(Qt::green);
    lower->setBackColor(lowerColour);
    higher->setBackColor(higherColour);
    QSignalSpy lowerClicks(lower, &Label::clicked);
    QSignalSpy higherClicks(higher, &Label::clicked);
    QVERIFY(window.show());
    if (upper == Upper::Hidden)
        higher->hide();
    if (upper == Upper::Deleted)
        delete higher;

    const QPoint overlap(80, 30);
    const QPoint lowerAlone(20, 15);
    const QPoint higherAlone(150, 55);
    const QColor empty = window.widget.backColor();
    const bool higherShown = upper == Upper::Shown;
    QTRY_COMPARE(window.widget.grab().toImage().pixelColor(overlap), higherShown ? higherColour : lowerColour);
    const QImage image = window.widget.grab().toImage();
    QCOMPARE(image.pixelColor(lowerAlone), lowerColour);
    QCOMPARE(image.pixelColor(higherAlone), higherShown ? higherColour : empty);

    for (const QPoint &at : {overlap, lowerAlone, higherAlone})
        QTest::mouseClick(&window.widget, Qt::LeftButton, {}, at);
    QCOMPARE(lowerClicks.size(), higherShown ? 1 : 2);
    if (higherShown)
        QCOMPARE(higherClicks.size(), 2);
    QCOMPARE(window.widget.labelAt(higherAlone), higherShown ? higher : nullptr);
}

// A screen reader meets a label as a child of its form, beside the form's
// widgets and in the order they were all created, with its place on the
// screen; the uppermost shown child is found at a point, and widgets lie
// over labels.
void TestLabel::screenReadersFindLabelsAmongTheFormsChildren()
{
    Window window;
    Label *first = window.label({10, 10, 100, 40});
    auto *box = new forms::PictureBox(&window.widget);
    box->setGeometry(50, 20, 20, 20);
    Label *last = window.label({60, 30, 100, 40});
    Label *hidden = window.label({200, 10, 50, 50});
    hidden->hide();
    QVERIFY(window.show());

    QAccessibleInterface *form = QAccessible::queryAccessibleInterface(&window.widget);
    QVERIFY(form);
    const QList<QObject *> order{first, box, last, hidden};
    QCOMPARE(form->childCount(), int(order.size()));
    for (int i = 0; i < form->childCount(); ++i) {
        QAccessibleInterface *child = form->child(i);
        QCOMPARE(child->object(), order.at(i));
        QCOMPARE(form->indexOfChild(child), i);
        QCOMPARE(child->parent(), form);
    }

    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(last);
    QCOMPARE(label->rect(), QRect(window.widget.mapToGlobal(QPoint(60, 30)), QSize(100, 40)));
    QVERIFY(!label->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(hidden)->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(hidden)->rect().isEmpty());

    const auto objectAt = [&](QPoint at) -> QObject * {
        const QPoint global = window.widget.mapToGlobal(at);
        QAccessibleInterface *found = form->childAt(global.x(), global.y());
        return found ? found->object() : nullptr;
    };
    QCOMPARE(objectAt({15, 15}), first);
    QCOMPARE(objectAt({80, 50}), last);     // over the first
    QCOMPARE(objectAt({65, 35}), box);      // over both labels
    QCOMPARE(objectAt({220, 30}), nullptr); // the hidden one
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
