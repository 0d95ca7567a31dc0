// What a screen reader finds in the window and what it is told: labels read
// as their captions, also after play has changed them, and the keys of the
// rows say which target they set; the invisible key catchers are named after
// the targets they wait for, and after the end after the score; each control
// shown or hidden is reported; and the announcements a player who cannot see
// the window hears: the targets and how to start, each click on a row, the
// time left at 10 and 5 seconds, and the score once the player has stopped.

#include "window/forms/accessibleevents.h"
#include "window/forms/announcer.h"
#include "window/forms/picturebox.h"
#include "window/frmkf.h"

#include "gamewindow.h"
#include "privatebus.h"
#include "rowcharacters.h"
#include "rules.h"

#include "forms/labelmouse.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// How the announcer tells a screen reader of a message: Qt 6.8 has
// announcements; before, a notification appears.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr QAccessible::Event announcing = QAccessible::Announcement;
#else
constexpr QAccessible::Event announcing = QAccessible::ObjectShow;
#endif

// What a screen reader has been told: the labels whose names changed; each
// message, from an announcement or a notification shown (by its name at the
// time), with the kind of event that told it; and the controls it heard were
// shown or hidden, with whether they were visible then.
QList<QObject *> renamedLabels;
QStringList announced;
QList<QAccessible::Event> announcedBy;
QList<QObject *> reportedShown;
QList<QObject *> reportedHidden;
// The focus events and the messages, in the order they went out.
QStringList heardInOrder;
// What a screen reader reads of each control that takes the focus: its name
// and its description.
QStringList focusReads;
// Each change of the name or the description of the control that took the
// focus last, as "name: ..." or "description: ...": a screen reader says
// those of the control it takes to hold the input.
QObject *lastFocused = nullptr;
QStringList focusedChanges;

QString readOnFocus(QAccessibleInterface *iface)
{
    const QString description = iface->text(QAccessible::Description);
    return description.isEmpty() ? iface->text(QAccessible::Name)
                                 : iface->text(QAccessible::Name) + QStringLiteral(". ") + description;
}

void recordEvent(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus) {
        heardInOrder.append(QStringLiteral("focus on ") + event->object()->objectName());
        focusReads.append(readOnFocus(event->accessibleInterface()));
        lastFocused = event->object();
    }
    if (event->object() == lastFocused && event->type() == QAccessible::NameChanged)
        focusedChanges.append(QStringLiteral("name: ") + event->accessibleInterface()->text(QAccessible::Name));
    if (event->object() == lastFocused && event->type() == QAccessible::DescriptionChanged)
        focusedChanges.append(QStringLiteral("description: ")
                              + event->accessibleInterface()->text(QAccessible::Description));
    if (event->type() == QAccessible::NameChanged && qobject_cast<forms::Label *>(event->object()))
        renamedLabels.append(event->object());
    if (event->type() == QAccessible::StateChanged
        && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().invisible) {
        const bool invisible = event->accessibleInterface()->state().invisible;
        (invisible ? reportedHidden : reportedShown).append(event->object());
    }
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || iface->role() != QAccessible::Notification)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        announced.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
        announcedBy.append(event->type());
        heardInOrder.append(announced.last());
    }
#endif
    if (event->type() == QAccessible::ObjectShow) {
        announced.append(iface->text(QAccessible::Name));
        announcedBy.append(event->type());
        heardInOrder.append(announced.last());
    }
}

// Stands in for a screen reader: turns accessibility on and listens.
void setScreenReader(bool listening)
{
    QAccessible::installUpdateHandler(listening ? recordEvent : nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

QAccessibleInterface *accessible(QObject *control)
{
    return QAccessible::queryAccessibleInterface(control);
}

QString nameOf(QObject *control)
{
    return accessible(control)->text(QAccessible::Name);
}

// What a speech synthesiser says for a key's caption: a lone comma, full
// stop or hyphen it passes over in silence, so those are named.
QString spokenName(const QString &caption)
{
    static const QHash<QString, QString> named{{QStringLiteral(","), QStringLiteral("comma")},
                                               {QStringLiteral("."), QStringLiteral("full stop")},
                                               {QStringLiteral("-"), QStringLiteral("hyphen")}};
    return named.value(caption, caption);
}

// When the score must be said after the last beep or key: late enough that
// the player has stopped and no key echo cuts it, soon enough that they are
// still waiting for it.
constexpr int scoreNotBeforeMs = 500;
constexpr int scoreNotAfterMs = 1000;

// How much later than asked a timer may fire here, on a busy machine: a
// check that nothing more is said waits this much beyond the latest time
// the score may come.
constexpr int lateTimerMargin = 500;

enum class Row { Yellow, Orange };

forms::Label *rowKey(const Frmkf &form, Row row, char character)
{
    const forms::LabelArray *keys = row == Row::Yellow ? form.Label1 : form.Label2;
    return (*keys)[qint16(design::rowIndex(character))];
}

void click(const Frmkf &form, Row row, char character)
{
    labelmouse::click(rowKey(form, row, character));
}

// The 78 keys of both rows, yellow first.
QList<QObject *> rowKeys(const Frmkf &form)
{
    QList<QObject *> keys;
    for (const forms::LabelArray *row : {form.Label1, form.Label2}) {
        for (forms::Label *key : *row)
            keys.append(key);
    }
    return keys;
}

// Controls that are shown and hidden in play, as a test names them.
enum Control { RowKeys = 1, StartHint = 2, ContinueLabel = 4 };
Q_DECLARE_FLAGS(Controls, Control)
Q_DECLARE_OPERATORS_FOR_FLAGS(Controls)

QList<QObject *> sorted(QList<QObject *> objects)
{
    std::sort(objects.begin(), objects.end());
    return objects;
}

QList<QObject *> controls(const Frmkf &form, Controls which)
{
    QList<QObject *> objects;
    if (which & RowKeys)
        objects << rowKeys(form);
    if (which & StartHint)
        objects << form.Lblstart;
    if (which & ContinueLabel)
        objects << form.Lbljatka;
    return sorted(objects);
}

// Where a game stands before the step that a test takes.
enum class Step { FirstYellowHit, LaterYellowHit, End, Continue };

void playUpTo(Frmkf &form, Step step)
{
    if (step == Step::FirstYellowHit)
        return;
    gamewindow::strike(form, 's');
    if (step == Step::LaterYellowHit) {
        gamewindow::strike(form, 't');
        return;
    }
    gamewindow::tick(form, step == Step::End ? 14 : 15);
}

void take(Frmkf &form, Step step)
{
    if (step == Step::End)
        gamewindow::tick(form);
    else if (step == Step::Continue)
        labelmouse::click(form.Lbljatka);
    else
        gamewindow::strike(form, 's');
}

// Keeps the AT-SPI state changes that reach the listener.
class StateChanges : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> messages;

public Q_SLOTS:
    void received(const QDBusMessage &message) { messages.append(message); }
};

} // namespace

Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Controls)

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyLabelReadsItsCaption();
    void namesAtStart_data();
    void namesAtStart();
    void namesFollowPlay();
    void screenReaderPressesAButtonAsAClick_data();
    void screenReaderPressesAButtonAsAClick();
    void rowKeysSayWhichTargetTheySet_data();
    void rowKeysSayWhichTargetTheySet();
    void windowSaysHowTheGameStandsAfterTheEnd();
    void whatHoldsTheInputIsNeverRenamed_data();
    void whatHoldsTheInputIsNeverRenamed();

    void reportsEachControlShownOrHidden_data();
    void reportsEachControlShownOrHidden();
    void tellsAtSpiTheVisibleState();

    void announcerIsAHiddenNotificationInAStatusBar();
    void saysTheTargetsWhenTheWindowOpens();
    void announcesEachClickOnARow_data();
    void announcesEachClickOnARow();
    void announcesTheTimeLeftAtTenAndFive();
    void announcesTheScoreOnceTheBeepsHaveStopped();
    void announcesTheScoreOnceThePlayerStopsStriking_data();
    void announcesTheScoreOnceThePlayerStopsStriking();
    void saysTheTargetsAfterContinue();
    void announcesNothingWithoutAScreenReader();

private:
    std::unique_ptr<Frmkf> form;
};

void TestAccessibility::init()
{
    renamedLabels.clear();
    announced.clear();
    announcedBy.clear();
    heardInOrder.clear();
    focusReads.clear();
    lastFocused = nullptr;
    focusedChanges.clear();
    reportedShown.clear();
    reportedHidden.clear();
    QVERIFY(gamewindow::open(form));
    // The window has opened, and said nothing, before a test turns the
    // screen reader on.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(0);
}

void TestAccessibility::cleanup()
{
    setScreenReader(false);
    form.reset();
}

// The labels that a click acts on, the keys of the rows and "Continue", are
// buttons; the rest is static text. Each is named as it is said.
void TestAccessibility::everyLabelReadsItsCaption()
{
    const QList<forms::Label *> labels = form->findChildren<forms::Label *>();
    QCOMPARE(labels.size(), 92);
    const QList<QObject *> buttons = rowKeys(*form) << form->Lbljatka;
    for (forms::Label *label : labels) {
        QAccessibleInterface *iface = accessible(label);
        QVERIFY2(iface, qPrintable(label->objectName()));
        QCOMPARE(iface->object(), label);
        QCOMPARE(iface->role(), buttons.contains(label) ? QAccessible::Button : QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), spokenName(label->caption()));
        QCOMPARE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 buttons.contains(label));
    }
}

void TestAccessibility::namesAtStart_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");

    const auto row = [](const char *control, const char *name, QAccessible::Role role) {
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name) << role;
    };
    row("Lblchosen", "S", QAccessible::StaticText);
    row("Lblchosen2", "T", QAccessible::StaticText);
    row("Lblkello1", " 0", QAccessible::StaticText);
    row("Lblkello2", " 0", QAccessible::StaticText);
    row("Lblkaksari", ":", QAccessible::StaticText);
    row("Lblkello3", " 1", QAccessible::StaticText);
    row("Lblkello4", " 5", QAccessible::StaticText);
    row("Lblpisteet", " 0", QAccessible::StaticText);
    row("Pic1", "New game", QAccessible::Client);
    row("Pic2", "Orange target T", QAccessible::Client);
}

void TestAccessibility::namesAtStart()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);

    QAccessibleInterface *iface = accessible(form->findChild<QObject *>(control));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
}

void TestAccessibility::namesFollowPlay()
{
    setScreenReader(true);

    click(*form, Row::Yellow, 'A');
    QCOMPARE(nameOf(form->Lblchosen), QStringLiteral("A"));
    QCOMPARE(renamedLabels, QList<QObject *>{form->Lblchosen});

    renamedLabels.clear();
    gamewindow::strike(*form, 'a');
    QCOMPARE(nameOf(form->Lblpisteet), QStringLiteral(" 1"));
    QCOMPARE(renamedLabels, QList<QObject *>{form->Lblpisteet});

    renamedLabels.clear();
    gamewindow::strike(*form, 'x'); // not the orange target: nothing changes
    QCOMPARE(renamedLabels, QList<QObject *>{});

    gamewindow::strike(*form, 't');
    QCOMPARE(nameOf(form->Lblpisteet), QStringLiteral(" 2"));
    QCOMPARE(renamedLabels, QList<QObject *>{form->Lblpisteet});

    renamedLabels.clear();
    gamewindow::tick(*form);
    QCOMPARE(nameOf(form->Lblkello4), QStringLiteral(" 4"));
    QCOMPARE(nameOf(form->Lblkello3), QStringLiteral(" 1"));
    QVERIFY(renamedLabels.contains(form->Lblkello4));
}

// A screen reader's review of the window reads each row as a line of
// characters, by the keys' names; what a key sets is its description.
// A screen reader clicks a button through its press action (Orca 48 does,
// from flat review): as a click with the mouse, which reaches only what is
// shown, such as "Continue" after the end and the rows before a game.
void TestAccessibility::screenReaderPressesAButtonAsAClick_data()
{
    QTest::addColumn<int>("strikes"); // s, t, s ... before the press
    QTest::addColumn<bool>("toTheEnd");
    QTest::addColumn<QString>("button"); // "Continue", or a key of the yellow row
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("rowsShown");
    QTest::addColumn<QString>("yellowTarget");

    QTest::newRow("Continue after the end")
        << 3 << true << QStringLiteral("Continue") << 0 << true << QStringLiteral("S");
    QTest::newRow("Continue, hidden in a game")
        << 2 << false << QStringLiteral("Continue") << 2 << false << QStringLiteral("S");
    QTest::newRow("yellow Q before a game") << 0 << false << QStringLiteral("Q") << 0 << true << QStringLiteral("Q");
    QTest::newRow("yellow Q, hidden in a game")
        << 1 << false << QStringLiteral("Q") << 1 << false << QStringLiteral("S");
}

void TestAccessibility::screenReaderPressesAButtonAsAClick()
{
    QFETCH(int, strikes);
    QFETCH(bool, toTheEnd);
    QFETCH(QString, button);
    QFETCH(int, points);
    QFETCH(bool, rowsShown);
    QFETCH(QString, yellowTarget);

    setScreenReader(true);
    for (int hit = 0; hit < strikes; ++hit)
        gamewindow::strike(*form, hit % 2 ? 't' : 's');
    if (toTheEnd)
        gamewindow::tick(*form, 15);
    forms::Label *label = button == u"Continue" ? form->Lbljatka : rowKey(*form, Row::Yellow, button.at(0).toLatin1());
    accessible(label)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    QCOMPARE(form->points, points);
    QCOMPARE(gamewindow::rowKeysShown(*form), rowsShown ? 78 : 0);
    QCOMPARE(form->Lblchosen->caption(), yellowTarget);
}

void TestAccessibility::rowKeysSayWhichTargetTheySet_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<char>("character");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString yellow = QStringLiteral("Sets the yellow target");
    const QString orange = QStringLiteral("Sets the orange target");
    QTest::newRow("yellow 0, the first") << Row::Yellow << '0' << QStringLiteral("0") << yellow;
    QTest::newRow("yellow S, the target") << Row::Yellow << 'S' << QStringLiteral("S") << yellow;
    QTest::newRow("yellow hyphen, the last") << Row::Yellow << '-' << QStringLiteral("hyphen") << yellow;
    QTest::newRow("orange 0, the first") << Row::Orange << '0' << QStringLiteral("0") << orange;
    QTest::newRow("orange Q") << Row::Orange << 'Q' << QStringLiteral("Q") << orange;
    QTest::newRow("orange comma") << Row::Orange << ',' << QStringLiteral("comma") << orange;
    QTest::newRow("orange full stop") << Row::Orange << '.' << QStringLiteral("full stop") << orange;
}

void TestAccessibility::rowKeysSayWhichTargetTheySet()
{
    QFETCH(Row, row);
    QFETCH(char, character);
    QFETCH(QString, name);
    QFETCH(QString, description);

    forms::Label *key = rowKey(*form, row, character);
    QCOMPARE(key->caption(), QString(QLatin1Char(character)));
    QAccessibleInterface *iface = accessible(key);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(iface->role(), QAccessible::Button);
}

// After the end neither catcher takes a key: the window holds the input,
// and a screen reader's "where am I", also one started or come back after
// the end, reads it as a window named after its title and how the game
// stands, until "Continue". The catchers keep the targets' names.
void TestAccessibility::windowSaysHowTheGameStandsAfterTheEnd()
{
    QAccessibleInterface *window = accessible(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("KEY-FRENZY"));

    setScreenReader(true);
    click(*form, Row::Yellow, 'A');
    for (int hit = 0; hit < 7; ++hit)
        gamewindow::strike(*form, hit % 2 ? 't' : 'a');
    heardInOrder.clear();
    gamewindow::tick(*form, 15);
    QCOMPARE(form->focusWidget(), form.get());
    QVERIFY(window->state().focused);
    QVERIFY(heardInOrder.contains(QStringLiteral("focus on Frmkf")));
    QCOMPARE(window->text(QAccessible::Name),
             QStringLiteral("KEY-FRENZY. Time is up. Score 7. Continue to play again."));
    QCOMPARE(form->windowTitle(), QStringLiteral("KEY-FRENZY"));
    QCOMPARE(nameOf(form->Pic1), QStringLiteral("Yellow target A"));
    QCOMPARE(nameOf(form->Pic2), QStringLiteral("Orange target T"));
    // The keys struck after the end reach the window and count for nothing.
    gamewindow::strike(*form, 'a');
    QCOMPARE(form->points, qint16(7));

    labelmouse::click(form->Lbljatka);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("KEY-FRENZY"));
    QCOMPARE(form->focusWidget(), form->Pic1);
    QCOMPARE(nameOf(form->Pic1), QStringLiteral("New game"));
}

void TestAccessibility::whatHoldsTheInputIsNeverRenamed_data()
{
    QTest::addColumn<int>("strikes");

    QTest::newRow("the end waits for yellow") << 4;
    QTest::newRow("the end waits for orange") << 3;
}

// A screen reader says a new name or description of what holds the input,
// and Orca 48 takes a new name for a move of the focus, which ends its flat
// review. Only a click on a row, before a game, changes the description of
// the catcher that holds the input, and only the end renames what holds it,
// the window, after the score: not the strikes, the keys after the end, nor
// "Continue".
void TestAccessibility::whatHoldsTheInputIsNeverRenamed()
{
    QFETCH(int, strikes);

    form.reset();
    setScreenReader(true);
    QVERIFY(gamewindow::open(form));
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(lastFocused, form->Pic1);

    click(*form, Row::Yellow, 'Q');
    click(*form, Row::Orange, ',');
    for (int hit = 0; hit < strikes; ++hit)
        gamewindow::strike(*form, hit % 2 ? ',' : 'q');
    QCOMPARE(form->points, qint16(strikes));
    gamewindow::tick(*form, 15);
    QCOMPARE(form->focusWidget(), form.get());
    QTRY_VERIFY(nameOf(form.get()).contains(QLatin1String("Time is up")));
    gamewindow::strike(*form, 'q');
    labelmouse::click(form->Lbljatka);
    QCOMPARE(form->focusWidget(), form->Pic1);
    click(*form, Row::Yellow, 'A');
    gamewindow::strike(*form, 'a');
    gamewindow::strike(*form, ',');

    QCOMPARE(
        focusedChanges,
        (QStringList{QStringLiteral("description: Yellow target Q, orange target T. To start, strike Q."),
                     QStringLiteral("description: Yellow target Q, orange target comma. To start, strike Q."),
                     QStringLiteral("name: KEY-FRENZY. Time is up. Score %1. Continue to play again.").arg(strikes),
                     QStringLiteral("description: Yellow target A, orange target comma. To start, strike A.")}));
    QCOMPARE(lastFocused, form->Pic1);
    QCOMPARE(readOnFocus(accessible(form->Pic1)), QStringLiteral("Yellow target A"));
}

// A screen reader that keeps the states it has read hears of every control
// shown or hidden, and once only: a hidden row hidden again is no news.
void TestAccessibility::reportsEachControlShownOrHidden_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Controls>("shown");
    QTest::addColumn<Controls>("hidden");

    QTest::newRow("first yellow hit") << Step::FirstYellowHit << Controls{} << (RowKeys | StartHint);
    QTest::newRow("later yellow hit") << Step::LaterYellowHit << Controls{} << Controls{};
    QTest::newRow("end") << Step::End << Controls(ContinueLabel) << Controls{};
    QTest::newRow("continue") << Step::Continue << (RowKeys | StartHint) << Controls(ContinueLabel);
}

void TestAccessibility::reportsEachControlShownOrHidden()
{
    QFETCH(Step, step);
    QFETCH(Controls, shown);
    QFETCH(Controls, hidden);

    setScreenReader(true);
    playUpTo(*form, step);
    reportedShown.clear();
    reportedHidden.clear();
    take(*form, step);
    QCOMPARE(sorted(reportedShown), controls(*form, shown));
    QCOMPARE(sorted(reportedHidden), controls(*form, hidden));
}

// Qt's AT-SPI bridge sends only "showing" for a control shown or hidden: the
// state "visible" goes out on the bridge's own connection, as an AT-SPI
// event of the control's object.
void TestAccessibility::tellsAtSpiTheVisibleState()
{
    // Qt's bridge reaches the accessibility bus through "a11y"; the test
    // listens on the other end.
    PrivateBus bus({QStringLiteral("a11y"), QStringLiteral("listener")});
    QVERIFY(bus.start());
    StateChanges changes;
    QDBusConnection listener(QStringLiteral("listener"));
    QVERIFY(listener.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                             QStringLiteral("StateChanged"), &changes, SLOT(received(QDBusMessage))));

    setScreenReader(true);
    gamewindow::strike(*form, 's');
    gamewindow::tick(*form, 15);
    labelmouse::click(form->Lbljatka);

    const auto path = [](QObject *control) {
        return QStringLiteral("/org/a11y/atspi/accessible/%1")
            .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(control)));
    };
    // Hidden at the first hit, shown at the end and hidden by "Continue";
    // the first key of the yellow row hidden, then shown.
    const QList<QPair<QString, int>> wanted = {{path(form->Lbljatka), 1},
                                               {path(form->Lbljatka), 0},
                                               {path(rowKey(*form, Row::Yellow, '0')), 0},
                                               {path(rowKey(*form, Row::Yellow, '0')), 1}};
    QTRY_COMPARE(changes.messages.size(), 2 * (78 + 1) + 2);
    const QString sender = QDBusConnection(QStringLiteral("a11y")).baseService();
    QList<QPair<QString, int>> heard;
    for (const QDBusMessage &message : std::as_const(changes.messages)) {
        QCOMPARE(message.signature(), QStringLiteral("siiv(so)"));
        QCOMPARE(message.service(), sender);
        QCOMPARE(message.arguments().at(0).toString(), QStringLiteral("visible"));
        const QPair<QString, int> change{message.path(), message.arguments().at(1).toInt()};
        if (wanted.contains(change))
            heard.append(change);
    }
    QCOMPARE(heard, (QList<QPair<QString, int>>{wanted[2], wanted[0], wanted[1], wanted[3]}));
}

// What a screen reader speaks whatever holds the focus: a notification, in a
// status bar so that it is read without the word "notification" before it.
// None of it reaches the screen.
void TestAccessibility::announcerIsAHiddenNotificationInAStatusBar()
{
    setScreenReader(true);
    auto *announcer = form->findChild<forms::Announcer *>();
    QVERIFY(announcer);
    forms::Announcement *announcement = announcer->announcement();

    QAccessibleInterface *iface = accessible(announcement);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->parent()->role(), QAccessible::StatusBar);
    QCOMPARE(iface->parent()->object(), announcer);
    QCOMPARE(iface->parent()->parent()->object(), form.get());
    QVERIFY(iface->state().invisible);

    for (QWidget *widget : {static_cast<QWidget *>(announcer), static_cast<QWidget *>(announcement)}) {
        QVERIFY(widget->isHidden());
        QVERIFY(widget->geometry().isEmpty());
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }

    announcer->announce(QStringLiteral("Hello"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hello"));
    QCOMPARE(announced, QStringList{QStringLiteral("Hello")});
    // Only one way: a screen reader would say an announcement and a shown
    // notification both, the second with the word "notification".
    QCOMPARE(announcedBy, QList<QAccessible::Event>{announcing});
}

void TestAccessibility::saysTheTargetsWhenTheWindowOpens()
{
    form.reset();
    setScreenReader(true);
    QVERIFY(gamewindow::open(form));
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The catcher that takes the input says it all as the screen reader
    // reads it: each target once, and no announcement on top of it.
    QTRY_VERIFY(heardInOrder.contains(QStringLiteral("focus on Pic1")));
    QCOMPARE(focusReads.at(heardInOrder.lastIndexOf(QStringLiteral("focus on Pic1"))),
             QStringLiteral("New game. Yellow target S, orange target T. To start, strike S."));

    // Nor after another activation.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(0);
    QCOMPARE(announced, QStringList{});
}

// Each key is clicked twice: the second click says the same again, for a
// target set anew to the key it has, or refused again.
void TestAccessibility::announcesEachClickOnARow_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<char>("character");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("newTarget");
    QTest::addColumn<QString>("howToStart");
    QTest::addColumn<QString>("orangeCatcher");

    const auto row = [](const char *name, Row r, char c, const char *message, bool newTarget, const char *howToStart,
                        const char *orange) {
        QTest::newRow(name) << r << c << QString::fromLatin1(message) << newTarget << QString::fromLatin1(howToStart)
                            << QString::fromLatin1(orange);
    };
    const char *start = "Yellow target S, orange target T. To start, strike S.";
    row("yellow Q", Row::Yellow, 'Q', "Yellow target Q", true, "Yellow target Q, orange target T. To start, strike Q.",
        "Orange target T");
    row("yellow S, its own", Row::Yellow, 'S', "Yellow target S", false, start, "Orange target T");
    row("yellow T, refused", Row::Yellow, 'T', "The orange target is T", false, start, "Orange target T");
    row("orange A", Row::Orange, 'A', "Orange target A", true, "Yellow target S, orange target A. To start, strike S.",
        "Orange target A");
    row("orange S, refused", Row::Orange, 'S', "The yellow target is S", false, start, "Orange target T");
    row("yellow 7", Row::Yellow, '7', "Yellow target 7", true, "Yellow target 7, orange target T. To start, strike 7.",
        "Orange target T");
    row("yellow comma", Row::Yellow, ',', "Yellow target comma", true,
        "Yellow target comma, orange target T. To start, strike comma.", "Orange target T");
    row("orange full stop", Row::Orange, '.', "Orange target full stop", true,
        "Yellow target S, orange target full stop. To start, strike S.", "Orange target full stop");
    row("orange hyphen", Row::Orange, '-', "Orange target hyphen", true,
        "Yellow target S, orange target hyphen. To start, strike S.", "Orange target hyphen");
}

// A new target is heard once: from the new description of the catcher that
// holds the input where Qt tells a screen reader its text, or else from an
// announcement. The second click on the same key changes nothing, and is
// announced.
void TestAccessibility::announcesEachClickOnARow()
{
    QFETCH(Row, row);
    QFETCH(char, character);
    QFETCH(QString, message);
    QFETCH(bool, newTarget);
    QFETCH(QString, howToStart);
    QFETCH(QString, orangeCatcher);

    setScreenReader(true);
    QVERIFY(form->Pic1->holdsInput());
    lastFocused = form->Pic1;
    const QString description = QStringLiteral("description: ") + howToStart;
    click(*form, row, character);
    const bool described = newTarget && forms::descriptionChangesAreSaid;
    QCOMPARE(announced, described ? QStringList{} : QStringList{message});
    QCOMPARE(focusedChanges, newTarget ? QStringList{description} : QStringList{});
    QCOMPARE(nameOf(form->Pic1), QStringLiteral("New game"));
    QCOMPARE(accessible(form->Pic1)->text(QAccessible::Description), howToStart);
    QCOMPARE(nameOf(form->Pic2), orangeCatcher);

    announced.clear();
    focusedChanges.clear();
    click(*form, row, character);
    QCOMPARE(announced, QStringList{message});
    QCOMPARE(focusedChanges, QStringList{});
    QCOMPARE(accessible(form->Pic1)->text(QAccessible::Description), howToStart);
}

void TestAccessibility::announcesTheTimeLeftAtTenAndFive()
{
    setScreenReader(true);
    click(*form, Row::Orange, 'K');
    announced.clear();

    gamewindow::strike(*form, 's');
    gamewindow::strike(*form, 'k');
    QCOMPARE(announced, QStringList{}); // nothing for each point
    QMap<int, QStringList> byTick;
    for (int tick = 1; tick < design::gameSeconds; ++tick) {
        gamewindow::tick(*form);
        gamewindow::strike(*form, tick % 2 ? 's' : 'k');
        if (!announced.isEmpty())
            byTick.insert(tick, std::exchange(announced, {}));
    }
    QMap<int, QStringList> expected; // the tick that leaves so many seconds
    for (const int seconds : design::announcedSeconds)
        expected.insert(design::gameSeconds - seconds, {QStringLiteral("%1 seconds left").arg(seconds)});
    QCOMPARE(byTick, expected);
}

// Only after the last beep, with the score as the number text shows it: so
// the same whether the beeps sound back to back or spaced out, and the
// player has time to stop striking, since each key cuts the speech off.
void TestAccessibility::announcesTheScoreOnceTheBeepsHaveStopped()
{
    setScreenReader(true);
    int beeps = 0;
    QStringList heardAtLastBeep;
    QObject context; // the connection ends with this function, before its locals
    connect(form.get(), &forms::Form::beeped, &context, [&] {
        ++beeps;
        heardAtLastBeep = announced;
    });

    for (int hit = 0; hit < 12; ++hit)
        gamewindow::strike(*form, hit % 2 ? 't' : 's');
    gamewindow::tick(*form, 14);
    announced.clear();
    gamewindow::tick(*form);
    QTRY_COMPARE(beeps, 5);
    QCOMPARE(heardAtLastBeep, QStringList{});
    // A beep that comes later puts it off again.
    form->beep();
    QTRY_COMPARE(beeps, 6);
    QCOMPARE(announced, QStringList{});

    QElapsedTimer sinceLastBeep;
    sinceLastBeep.start();
    QTRY_COMPARE_WITH_TIMEOUT(announced, QStringList{QStringLiteral("Time is up. Score 12.")}, scoreNotAfterMs);
    QVERIFY(sinceLastBeep.elapsed() >= scoreNotBeforeMs);
    QTest::qWait(scoreNotAfterMs);
    QCOMPARE(announced.size(), 1);
}

// After the end no catcher takes a key; each key the player strikes puts the
// score off again, since its echo would cut the score short, and a key after
// the score has been said does not say it again. Keys with and without text
// alike.
void TestAccessibility::announcesTheScoreOnceThePlayerStopsStriking_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("a letter") << int(Qt::Key_S);
    QTest::newRow("an arrow, no text") << int(Qt::Key_Left);
}

void TestAccessibility::announcesTheScoreOnceThePlayerStopsStriking()
{
    QFETCH(int, key);

    setScreenReader(true);
    int beeps = 0;
    QObject context; // the connection ends with this function, before its locals
    connect(form.get(), &forms::Form::beeped, &context, [&] { ++beeps; });
    for (int hit = 0; hit < 9; ++hit)
        gamewindow::strike(*form, hit % 2 ? 't' : 's');
    gamewindow::tick(*form, 15);
    announced.clear();
    QTRY_COMPARE(beeps, 5);

    QElapsedTimer sinceLastKey;
    for (int struck = 0; struck < 4; ++struck) {
        QTest::qWait(scoreNotBeforeMs / 2);
        QTest::keyClick(gamewindow::keyReceiver(*form), Qt::Key(key));
        sinceLastKey.start();
        QCOMPARE(announced, QStringList{});
    }
    QTRY_COMPARE_WITH_TIMEOUT(announced, QStringList{QStringLiteral("Time is up. Score 9.")}, scoreNotAfterMs);
    QVERIFY(sinceLastKey.elapsed() >= scoreNotBeforeMs);

    QTest::keyClick(gamewindow::keyReceiver(*form), Qt::Key(key));
    QTest::qWait(scoreNotAfterMs + lateTimerMargin);
    QCOMPARE(announced.size(), 1);
}

// "Continue" while the end's beeps still sound, before the score is said:
// the next game's targets only, from the catcher that takes the input, and
// no score once the beeps are over and the quiet after them has passed.
void TestAccessibility::saysTheTargetsAfterContinue()
{
    setScreenReader(true);
    int beeps = 0;
    QObject context; // the connection ends with this function, before its locals
    connect(form.get(), &forms::Form::beeped, &context, [&] { ++beeps; });
    click(*form, Row::Yellow, 'A');
    gamewindow::strike(*form, 'a');
    gamewindow::tick(*form, 15);
    announced.clear();

    QCOMPARE(beeps, 1);
    heardInOrder.clear();
    focusReads.clear();
    labelmouse::click(form->Lbljatka);
    // The catcher that takes the input says it all, already named so as the
    // focus reaches it.
    QCOMPARE(heardInOrder, QStringList{QStringLiteral("focus on Pic1")});
    QCOMPARE(focusReads,
             QStringList{QStringLiteral("New game. Yellow target A, orange target T. To start, strike A.")});
    QCOMPARE(announced, QStringList{});
    QTRY_COMPARE(beeps, 5);
    QTest::qWait(scoreNotAfterMs + lateTimerMargin);
    QVERIFY2(announced.isEmpty(), qPrintable(announced.join(QStringLiteral(" | "))));
}

// Play with no screen reader costs no announcement: none is kept to be read
// later, and the end of a game sets nothing going that a screen reader
// started after its beeps would hear.
void TestAccessibility::announcesNothingWithoutAScreenReader()
{
    form.reset();
    QVERIFY(!QAccessible::isActive());
    QVERIFY(gamewindow::open(form));
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(0);
    int beeps = 0;
    QObject context;
    connect(form.get(), &forms::Form::beeped, &context, [&] { ++beeps; });

    click(*form, Row::Yellow, 'Q');
    click(*form, Row::Orange, 'Q');
    for (int hit = 0; hit < 6; ++hit)
        gamewindow::strike(*form, hit % 2 ? 't' : 'q');
    gamewindow::tick(*form, 15);
    QTRY_COMPARE(beeps, 5);

    setScreenReader(true);
    QCOMPARE(nameOf(form->findChild<forms::Announcement *>()), QString());
    QTest::qWait(scoreNotAfterMs + lateTimerMargin);
    QCOMPARE(announced, QStringList{});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
