// The keyboard input of a window with three picture boxes, A, B and C in
// tab order, and a label between A and B: which box holds it when the
// window opens and as boxes are enabled and disabled, what leaves it where
// it is, and the characters of one key press each going to the box that
// holds the input when it comes. With three boxes, passing on to the next
// differs from passing to the first, and going round to the first from
// going back to the one before.

#include "window/forms/form.h"
#include "window/forms/label.h"
#include "window/forms/picturebox.h"

#include "labelmouse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using forms::PictureBox;

namespace {

class Boxes : public forms::Form
{
public:
    // enabled: the names of the boxes enabled when the window opens.
    explicit Boxes(const QString &enabled)
    {
        resize(200, 60);
        for (const QChar name : {u'A', u'B', u'C'}) {
            auto *box = new PictureBox(this);
            box->setObjectName(QString(name));
            box->setGeometry(10 + 60 * int(m_boxes.size()), 10, 30, 30);
            m_boxes.append(box);
            if (name == u'A') {
                label = new forms::Label(this);
                label->setGeometry(45, 10, 20, 30);
            }
        }
        for (PictureBox *box : m_boxes)
            box->setEnabled(enabled.contains(box->objectName()));
    }

    PictureBox *box(QChar name) const { return m_boxes.at(name.unicode() - u'A'); }

    // The names of the boxes that hold the input.
    QString holders() const
    {
        QString names;
        for (const PictureBox *box : m_boxes) {
            if (box->holdsInput())
                names += box->objectName();
        }
        // W: the window itself, where no box holds it.
        if (focusWidget() == this)
            names += u'W';
        return names;
    }

    [[nodiscard]] bool open()
    {
        show();
        return QTest::qWaitForWindowActive(this);
    }

    // From now on each box takes its own letter, in lower case, and is then
    // disabled; it leaves every other code as it is. heard records each
    // code as "box:code".
    void takeOwnLetters()
    {
        for (PictureBox *box : m_boxes) {
            const QString name = box->objectName();
            box->setKeyPressHandler([this, box, name](qint16 &koodi) {
                heard.append(QStringLiteral("%1:%2").arg(name).arg(koodi));
                if (koodi == name.toLower().at(0).unicode()) {
                    koodi = 0;
                    box->setEnabled(false);
                }
            });
        }
    }

    forms::Label *label = nullptr;
    QStringList heard;

protected:
    void load() override {}

private:
    QList<PictureBox *> m_boxes;
};

enum class Action { Tab, ShiftTab, ClickOnAnotherBox, ClickOnTheLabel };

} // namespace

Q_DECLARE_METATYPE(Action)

class TestKeyboardInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passing_data();
    void passing();
    void keysAndClicksLeaveIt_data();
    void keysAndClicksLeaveIt();
    void eachCharacterToItsHolder_data();
    void eachCharacterToItsHolder();
};

// Each step enables (+) or disables (-) a box; after the colon, the box that
// then holds the input, W for the window itself.
void TestKeyboardInput::passing_data()
{
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("atOpen");
    QTest::addColumn<QStringList>("steps");

    const auto row = [](const char *name, const char *enabled, const char *atOpen, QStringList steps) {
        QTest::newRow(name) << QString::fromLatin1(enabled) << QString::fromLatin1(atOpen) << steps;
    };
    const auto steps = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *step : list)
            result.append(QString::fromLatin1(step));
        return result;
    };
    row("opens on the first", "ABC", "A", {});
    row("opens on the first enabled", "BC", "B", {});
    row("opens on the window", "", "W", steps({"+C:C", "+A:C"}));
    row("on to the next", "ABC", "A", steps({"-A:B", "-B:C"}));
    row("on to the next, not the first", "ABC", "A", steps({"-A:B", "+A:B", "-B:C"}));
    row("round to the first, not back", "ABC", "A", steps({"-A:B", "-B:C", "+A:C", "+B:C", "-C:A"}));
    row("past a disabled box", "AC", "A", steps({"-A:C"}));
    row("round past a disabled first", "BC", "B", steps({"-B:C", "+B:C", "-C:B"}));
    row("disabling another moves nothing", "ABC", "A", steps({"-C:A", "-B:A", "+B:A"}));
    row("to the window, then to the first enabled", "A", "A", steps({"-A:W", "+C:C", "+B:C", "-C:B"}));
}

void TestKeyboardInput::passing()
{
    QFETCH(QString, enabled);
    QFETCH(QString, atOpen);
    QFETCH(QStringList, steps);

    Boxes window(enabled);
    QVERIFY(window.open());
    QCOMPARE(window.holders(), atOpen);
    for (const QString &step : steps) {
        window.box(step.at(1))->setEnabled(step.at(0) == u'+');
        const QString holders = window.holders();
        QVERIFY2(holders == step.mid(3), qPrintable(QStringLiteral("%1: %2 holds it").arg(step, holders)));
    }
}

// A key reaches the handler of the box that holds the input, and Tab is a
// key like any other; a click on a box or a label gives nothing the input.
void TestKeyboardInput::keysAndClicksLeaveIt_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("Tab") << Action::Tab << QStringList{QStringLiteral("A:9")};
    QTest::newRow("Shift+Tab") << Action::ShiftTab << QStringList{QStringLiteral("A:9")};
    QTest::newRow("click on another box") << Action::ClickOnAnotherBox << QStringList{};
    QTest::newRow("click on the label") << Action::ClickOnTheLabel << QStringList{};
}

void TestKeyboardInput::keysAndClicksLeaveIt()
{
    QFETCH(Action, action);
    QFETCH(QStringList, heard);

    Boxes window(QStringLiteral("ABC"));
    window.takeOwnLetters();
    QVERIFY(window.open());
    switch (action) {
    case Action::Tab:
        QTest::keyClick(window.box(u'A'), Qt::Key_Tab);
        break;
    case Action::ShiftTab: // as X11 sends it: Backtab, without text
        QTest::simulateEvent(window.box(u'A'), true, Qt::Key_Backtab, Qt::ShiftModifier, QString(), false);
        break;
    case Action::ClickOnAnotherBox:
        QTest::mouseClick(window.box(u'B'), Qt::LeftButton);
        break;
    case Action::ClickOnTheLabel:
        labelmouse::click(window.label);
        break;
    }
    QCOMPARE(window.heard, heard);
    QCOMPARE(window.holders(), QStringLiteral("A"));
}

// One key press that carries several characters, as a compose sequence or
// an input method can send: each goes to the box that holds the input when
// it comes, after the one before has passed the input on. The press is
// accepted only when every character was taken.
void TestKeyboardInput::eachCharacterToItsHolder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<bool>("accepted");

    const auto row = [](const char *text, const char *heard, bool accepted) {
        QTest::newRow(text) << QString::fromLatin1(text) << QString::fromLatin1(heard).split(u' ', Qt::SkipEmptyParts)
                            << accepted;
    };
    row("abc", "A:97 B:98 C:99", true);
    row("abx", "A:97 B:98 C:120", false);
    row("aa", "A:97 B:97", false);
    row("xa", "A:120 A:97", false);
    row("", "", false); // a key without text, such as Shift
}

void TestKeyboardInput::eachCharacterToItsHolder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, heard);
    QFETCH(bool, accepted);

    Boxes window(QStringLiteral("ABC"));
    window.takeOwnLetters();
    QVERIFY(window.open());
    QKeyEvent press(QEvent::KeyPress, text.isEmpty() ? Qt::Key_Shift : Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(window.box(u'A'), &press);
    QCOMPARE(window.heard, heard);
    QCOMPARE(press.isAccepted(), accepted);
}

QTEST_MAIN(TestKeyboardInput)
#include "tst_keyboardinput.moc"
