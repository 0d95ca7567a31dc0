// Key presses on the two key catchers: the hit checks, the turn passing from
// yellow to orange and back, and where the keyboard input goes meanwhile.
// Every event is sent the way the platform delivers a player's: keys to the
// widget that holds the keyboard input (the window when none does), clicks
// to the control under the mouse.

#include "window/forms/text.h"
#include "window/frmkf.h"

#include "gamewindow.h"
#include "rules.h"

#include "forms/labelmouse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

using gamewindow::clock;
using gamewindow::keyReceiver;
using gamewindow::rowKeysShown;

enum class Holder { None, Pic1, Pic2 };

// How a case reaches its starting point, through real keys and ticks.
enum class Start {
    Ready,
    WaitingForOrange,       // "s"
    WaitingForOrangeTicked, // "s", one tick: Pic1 is enabled again
    WaitingForYellow,       // "s", "t"
    LastSecondForOrange,    // "s", 14 ticks
    LastSecondForYellow,    // "s", 14 ticks, "t"
    GameOver,               // "s", 15 ticks
};

// What the window shows in each state of a game.
enum class State { Ready, WaitingForOrange, WaitingForOrangeTicked, WaitingForYellow, GameOver };

struct Look {
    bool clockRuns;
    bool rowsShown; // all 78 character labels and the start hint
    bool pic1Enabled;
    bool pic2Enabled;
    Holder holder;
    bool continueShown;
};

constexpr Look lookOf(State state)
{
    switch (state) {
    case State::Ready:
        return {false, true, true, true, Holder::Pic1, false};
    case State::WaitingForOrange:
        return {true, false, false, true, Holder::Pic2, false};
    case State::WaitingForOrangeTicked:
        return {true, false, true, true, Holder::Pic2, false};
    case State::WaitingForYellow:
        return {true, false, true, false, Holder::Pic1, false};
    case State::GameOver:
        break;
    }
    return {false, false, false, false, Holder::None, true};
}

struct Action {
    enum Kind { Key, Tick, Click } kind = Tick;
    int key = 0;  // Key: the Qt key code
    QString text; // Key: the text the key carries; Click: the control's object name
    Qt::KeyboardModifiers modifiers = {};
};

// A key that carries the one character c, as a keyboard without modifiers sends it.
Action key(char c)
{
    return {Action::Key, int(QChar::toUpper(uchar(c))), QString(QLatin1Char(c))};
}

Action special(int code, const char *text, Qt::KeyboardModifiers modifiers = {})
{
    return {Action::Key, code, QString::fromLatin1(text), modifiers};
}

Action tick()
{
    return {Action::Tick, 0, {}};
}

Action click(const char *objectName)
{
    return {Action::Click, 0, QString::fromLatin1(objectName)};
}

// A press and its release, each to the widget that holds the input at that
// moment, as the platform sends them: after a hit has passed the input on,
// the release goes to the other catcher (gamewindow::strike() sends both to
// the first).
void press(Frmkf &form, int key, const QString &text, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false)
{
    QTest::simulateEvent(keyReceiver(form), true, key, modifiers, text, autoRepeat);
    QTest::simulateEvent(keyReceiver(form), false, key, modifiers, text, autoRepeat);
}

void perform(Frmkf &form, const Action &action)
{
    switch (action.kind) {
    case Action::Key:
        press(form, action.key, action.text, action.modifiers);
        break;
    case Action::Tick:
        gamewindow::tick(form);
        break;
    case Action::Click:
        if (const auto *label = form.findChild<forms::Label *>(action.text))
            labelmouse::click(label);
        else
            QTest::mouseClick(form.findChild<QWidget *>(action.text), Qt::LeftButton);
        break;
    }
}

// Strikes here go through press(), not gamewindow::strike().
void strike(Frmkf &form, char c)
{
    perform(form, key(c));
}

void reach(Frmkf &form, Start start)
{
    switch (start) {
    case Start::Ready:
        break;
    case Start::WaitingForOrange:
        strike(form, 's');
        break;
    case Start::WaitingForOrangeTicked:
        strike(form, 's');
        gamewindow::tick(form);
        break;
    case Start::WaitingForYellow:
        strike(form, 's');
        strike(form, 't');
        break;
    case Start::LastSecondForOrange:
        strike(form, 's');
        gamewindow::tick(form, design::gameSeconds - 1);
        break;
    case Start::LastSecondForYellow:
        strike(form, 's');
        gamewindow::tick(form, design::gameSeconds - 1);
        strike(form, 't');
        break;
    case Start::GameOver:
        strike(form, 's');
        gamewindow::tick(form, design::gameSeconds);
        break;
    }
}

Holder holder(const Frmkf &form)
{
    if (form.Pic1->holdsInput())
        return Holder::Pic1;
    if (form.Pic2->holdsInput())
        return Holder::Pic2;
    return Holder::None;
}

} // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Action)

class TestKeyCatchers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void transitions_data();
    void transitions();
    void keyCodes_data();
    void keyCodes();
    void scoreStopsAt32767();
    void inputInTheActiveWindow();

private:
    // Checks everything a state shows; call through QVERIFY(verifyLook(...)).
    bool verifyLook(State state, int points);

    std::unique_ptr<Frmkf> form;
};

void TestKeyCatchers::init()
{
    QVERIFY(gamewindow::open(form));
}

void TestKeyCatchers::cleanup()
{
    form.reset();
}

bool TestKeyCatchers::verifyLook(State state, int points)
{
    const Look want = lookOf(state);
    [&] {
        QCOMPARE(form->points, qint16(points));
        QCOMPARE(form->Lblpisteet->caption(), forms::numberText(qint16(points)));
        QCOMPARE(form->Timer1->isEnabled(), want.clockRuns);
        QCOMPARE(rowKeysShown(*form), want.rowsShown ? 78 : 0);
        QCOMPARE(form->Lblstart->isVisible(), want.rowsShown);
        QCOMPARE(form->Pic1->isEnabled(), want.pic1Enabled);
        QCOMPARE(form->Pic2->isEnabled(), want.pic2Enabled);
        QCOMPARE(holder(*form), want.holder);
        QCOMPARE(form->Lbljatka->isVisible(), want.continueShown);
        // Never hidden nor disabled, in any state.
        QVERIFY(form->isVisible() && form->isEnabled());
        QVERIFY(form->Pic1->isVisible() && form->Pic2->isVisible());
    }();
    return !QTest::currentTestFailed();
}

void TestKeyCatchers::transitions_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Action>("action");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pressed"); // -1: no key handler ran

    using S = Start;
    using E = State;
    const auto row = [](const char *name, Start start, Action action, State state, int points, int pressed = -1) {
        QTest::newRow(name) << start << action << state << points << pressed;
    };

    row("ready: lower-case yellow starts and scores", S::Ready, key('s'), E::WaitingForOrange, 1, 83);
    row("ready: upper-case yellow", S::Ready, key('S'), E::WaitingForOrange, 1, 83);
    row("ready: orange target does nothing", S::Ready, key('t'), E::Ready, 0, 84);
    row("ready: other letter", S::Ready, key('a'), E::Ready, 0, 65);
    row("ready: digit", S::Ready, key('5'), E::Ready, 0, 53);
    row("ready: space", S::Ready, key(' '), E::Ready, 0, 32);
    row("ready: Enter", S::Ready, special(Qt::Key_Return, "\r"), E::Ready, 0, 13);
    row("ready: Backspace", S::Ready, special(Qt::Key_Backspace, "\b"), E::Ready, 0, 8);
    row("ready: Escape", S::Ready, special(Qt::Key_Escape, "\x1b"), E::Ready, 0, 27);
    row("ready: Tab stays on Pic1", S::Ready, special(Qt::Key_Tab, "\t"), E::Ready, 0, 9);
    row("ready: Shift+Tab (X11 Backtab)", S::Ready, special(Qt::Key_Backtab, "", Qt::ShiftModifier), E::Ready, 0, 9);
    row("ready: click on a row key", S::Ready, click("Label1(10)"), E::Ready, 0);
    row("ready: click on Pic2", S::Ready, click("Pic2"), E::Ready, 0);
    row("ready: click on a big label", S::Ready, click("Lblchosen2"), E::Ready, 0);

    row("orange: orange scores", S::WaitingForOrange, key('t'), E::WaitingForYellow, 2, 84);
    row("orange: upper-case orange", S::WaitingForOrange, key('T'), E::WaitingForYellow, 2, 84);
    row("orange: yellow twice scores once", S::WaitingForOrange, key('s'), E::WaitingForOrange, 1, 83);
    row("orange: other key", S::WaitingForOrange, key('x'), E::WaitingForOrange, 1, 88);
    row("orange: tick enables Pic1, input stays", S::WaitingForOrange, tick(), E::WaitingForOrangeTicked, 1);

    row("orange after tick: orange scores", S::WaitingForOrangeTicked, key('t'), E::WaitingForYellow, 2, 84);
    row("orange after tick: yellow still on Pic2", S::WaitingForOrangeTicked, key('s'), E::WaitingForOrangeTicked, 1,
        83);
    row("orange after tick: Tab stays on Pic2", S::WaitingForOrangeTicked, special(Qt::Key_Tab, "\t"),
        E::WaitingForOrangeTicked, 1, 9);
    row("orange after tick: Shift+Tab stays on Pic2", S::WaitingForOrangeTicked,
        special(Qt::Key_Backtab, "", Qt::ShiftModifier), E::WaitingForOrangeTicked, 1, 9);
    row("orange after tick: click on Pic1", S::WaitingForOrangeTicked, click("Pic1"), E::WaitingForOrangeTicked, 1);
    row("orange after tick: another tick", S::WaitingForOrangeTicked, tick(), E::WaitingForOrangeTicked, 1);

    row("yellow: yellow scores again", S::WaitingForYellow, key('s'), E::WaitingForOrange, 3, 83);
    row("yellow: orange twice scores once", S::WaitingForYellow, key('t'), E::WaitingForYellow, 2, 84);
    row("yellow: Tab", S::WaitingForYellow, special(Qt::Key_Tab, "\t"), E::WaitingForYellow, 2, 9);
    row("yellow: click on Pic2", S::WaitingForYellow, click("Pic2"), E::WaitingForYellow, 2);
    row("yellow: tick", S::WaitingForYellow, tick(), E::WaitingForYellow, 2);

    row("last second: orange before the end scores", S::LastSecondForOrange, key('t'), E::WaitingForYellow, 2, 84);
    row("last second: tick ends the game for orange", S::LastSecondForOrange, tick(), E::GameOver, 1);
    row("last second: tick ends the game for yellow", S::LastSecondForYellow, tick(), E::GameOver, 2);

    row("game over: yellow reaches nothing", S::GameOver, key('s'), E::GameOver, 1);
    row("game over: orange reaches nothing", S::GameOver, key('t'), E::GameOver, 1);
    row("game over: Tab", S::GameOver, special(Qt::Key_Tab, "\t"), E::GameOver, 1);
    row("game over: click on Pic1", S::GameOver, click("Pic1"), E::GameOver, 1);
    row("game over: no further tick", S::GameOver, tick(), E::GameOver, 1);
    row("game over: Continue", S::GameOver, click("Lbljatka"), E::Ready, 0);
}

void TestKeyCatchers::transitions()
{
    QFETCH(Start, start);
    QFETCH(Action, action);
    QFETCH(State, state);
    QFETCH(int, points);
    QFETCH(int, pressed);

    reach(*form, start);
    const qint16 pressedBefore = form->pressed;
    const QStringList clockBefore = clock(*form);

    perform(*form, action);

    QVERIFY(verifyLook(state, points));
    QCOMPARE(form->pressed, pressed < 0 ? pressedBefore : qint16(pressed));
    // Keys and clicks never move the clock; ticks and "Continue" are its own.
    if (action.kind != Action::Tick && action.text != QLatin1String("Lbljatka"))
        QCOMPARE(clock(*form), clockBefore);
}

// What a key event becomes: one key press per character it carries, each
// with its normalised code, or none for a key without text.
void TestKeyCatchers::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("points"); // with the start-up targets "S" and "T"

    const auto row = [](const char *name, int key, const QString &text, QList<int> codes, int points = 0,
                        Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false) {
        QTest::newRow(name) << key << text << int(modifiers) << autoRepeat << codes << points;
    };
    const auto u = [](char32_t c) { return QString::fromUcs4(&c, 1); };

    row("a", Qt::Key_A, u(U'a'), {65});
    row("comma", Qt::Key_Comma, u(U','), {44});
    row("auto-repeated yellow scores", Qt::Key_S, u(U's'), {83}, 1, {}, true);
    row("auto-repeated other key", Qt::Key_X, u(U'x'), {88}, 0, {}, true);
    row("Ctrl+S is code 19, not S", Qt::Key_S, u(U'\x13'), {19}, 0, Qt::ControlModifier);
    row("Ctrl+A", Qt::Key_A, u(U'\x01'), {1}, 0, Qt::ControlModifier);
    row("Latin-1 e acute upper-cases", Qt::Key_Eacute, u(U'é'), {201});
    row("Latin-1 capital E acute", Qt::Key_Eacute, u(U'É'), {201}, 0, Qt::ShiftModifier);
    row("sharp s keeps its code", Qt::Key_ssharp, u(U'ß'), {223});
    row("y diaeresis: upper case outside Latin-1", Qt::Key_ydiaeresis, u(U'ÿ'), {255});
    // The key of a Latin-1 character has the character's code: Qt 6.4 names
    // this one Key_mu, later Qt Key_micro.
    row("micro sign", Qt::Key(U'µ'), u(U'µ'), {181});
    row("euro sign is ?", Qt::Key_unknown, u(U'€'), {63});
    row("Cyrillic letter is ?", Qt::Key_unknown, u(U'ж'), {63});
    row("emoji is one ?", Qt::Key_unknown, u(U'\U0001F600'), {63});
    row("two characters: two presses, both hits", Qt::Key_unknown, QStringLiteral("st"), {83, 84}, 2);
    row("two yellow characters score once", Qt::Key_unknown, QStringLiteral("ss"), {83, 83}, 1);
    row("Shift alone", Qt::Key_Shift, QString(), {}, 0, Qt::ShiftModifier);
    row("arrow", Qt::Key_Left, QString(), {});
    row("F1", Qt::Key_F1, QString(), {});
}

void TestKeyCatchers::keyCodes()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(QList<int>, codes);
    QFETCH(int, points);

    // Each catcher's handler, followed by a look at what it left.
    QList<int> seen;
    for (forms::PictureBox *box : {form->Pic1, form->Pic2}) {
        box->setKeyPressHandler([&seen, this, handler = box->keyPressHandler()](qint16 &koodi) {
            handler(koodi);
            QCOMPARE(koodi, qint16(0)); // every key handled is consumed
            seen.append(form->pressed);
        });
    }

    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    QApplication::sendEvent(keyReceiver(*form), &event);

    QCOMPARE(seen, codes);
    QCOMPARE(event.isAccepted(), !codes.isEmpty());
    QCOMPARE(form->points, qint16(points));
    QCOMPARE(holder(*form), points % 2 ? Holder::Pic2 : Holder::Pic1);
}

// The score does not wrap, and the turns go on passing at the cap.
void TestKeyCatchers::scoreStopsAt32767()
{
    strike(*form, 's');
    form->points = 32765; // no player gets this far in 15 seconds
    strike(*form, 't');
    QCOMPARE(form->points, qint16(32766));
    strike(*form, 's');
    QCOMPARE(form->points, qint16(32767));
    QCOMPARE(form->Lblpisteet->caption(), QStringLiteral(" 32767"));
    strike(*form, 't');
    QVERIFY(verifyLook(State::WaitingForYellow, 32767));
    strike(*form, 's');
    QVERIFY(verifyLook(State::WaitingForOrange, 32767));
}

// With the window shown and active, Qt's own focus follows the catchers,
// and keys sent to the window as the platform sends them reach the right one.
void TestKeyCatchers::inputInTheActiveWindow()
{
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWindow *window = form->windowHandle();
    const auto check = [&](State state, int points) {
        if (!verifyLook(state, points))
            return false;
        // While neither catcher holds the input, the window itself does.
        QWidget *holder = lookOf(state).holder == Holder::Pic1 ? form->Pic1
            : lookOf(state).holder == Holder::Pic2             ? form->Pic2
                                                               : static_cast<QWidget *>(form.get());
        [&] {
            QCOMPARE(QApplication::focusWidget(), holder);
            QVERIFY(holder->hasFocus());
        }();
        return !QTest::currentTestFailed();
    };

    QVERIFY(check(State::Ready, 0));
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, 't');
    QTest::mouseClick(form->Pic2, Qt::LeftButton);
    QVERIFY(check(State::Ready, 0));

    QTest::keyClick(window, 's');
    QVERIFY(check(State::WaitingForOrange, 1));
    gamewindow::tick(*form);
    QVERIFY(check(State::WaitingForOrangeTicked, 1));
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::mouseClick(form->Pic1, Qt::LeftButton);
    QTest::keyClick(window, 's');
    QVERIFY(check(State::WaitingForOrangeTicked, 1));
    QTest::keyClick(window, 't');
    QVERIFY(check(State::WaitingForYellow, 2));
    QTest::keyClick(window, 't');
    QTest::keyClick(window, 's');
    QVERIFY(check(State::WaitingForOrange, 3));
    QTest::keyClick(window, 't');
    QVERIFY(check(State::WaitingForYellow, 4));

    gamewindow::tick(*form, 13); // seconds 2 to 14: the first came above
    QVERIFY(check(State::WaitingForYellow, 4));
    gamewindow::tick(*form);
    QVERIFY(check(State::GameOver, 4));
    QTest::keyClick(window, 's');
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(check(State::GameOver, 4));

    labelmouse::click(form->Lbljatka);
    QVERIFY(check(State::Ready, 0));
    QTest::keyClick(window, 's');
    QVERIFY(check(State::WaitingForOrange, 1));
}

QTEST_MAIN(TestKeyCatchers)
#include "tst_key_catchers.moc"
