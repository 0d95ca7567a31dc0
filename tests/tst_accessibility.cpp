// What a screen reader finds in the window and what it is told: labels read
// as their captions, also after play has changed them; the invisible key
// catchers are named after the targets they wait for; and the announcements
// a player who cannot see the window hears: the targets and how to start,
// each click on a row, the time left at 10 and 5 seconds, and the score.

#include "window/announcements.h"
#include "window/forms/announcer.h"
#include "window/frmkf.h"

#include "gamewindow.h"
#include "rowcharacters.h"

#include <QAccessible>
#include <QElapsedTimer>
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

// What a screen reader has been told: the labels whose names changed, and
// each message, from an announcement or a notification shown (by its name
// at the time), with the kind of event that told it.
QList<QObject *> renamedLabels;
QStringList announced;
QList<QAccessible::Event> announcedBy;

void recordEvent(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged && qobject_cast<forms::Label *>(event->object()))
        renamedLabels.append(event->object());
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || iface->role() != QAccessible::Notification)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        announced.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
        announcedBy.append(event->type());
    }
#endif
    if (event->type() == QAccessible::ObjectShow) {
        announced.append(iface->text(QAccessible::Name));
        announcedBy.append(event->type());
    }
}

// Stands in for a screen reader: turns accessibility on and listens.
void setScreenReader(bool listening)
{
    QAccessible::installUpdateHandler(listening ? recordEvent : nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget *widget)
{
    return accessible(widget)->text(QAccessible::Name);
}

// How much later than asked a timer may fire here, on a busy machine: a
// check that nothing more is said waits this much beyond the quiet after
// the beeps.
constexpr int lateTimerMargin = Announcements::quietAfterBeepsMs / 2;

enum class Row { Yellow, Orange };

forms::Label *rowKey(const Frmkf &form, Row row, char character)
{
    const forms::LabelArray *keys = row == Row::Yellow ? form.Label1 : form.Label2;
    return (*keys)[qint16(design::rowIndex(character))];
}

void click(const Frmkf &form, Row row, char character)
{
    QTest::mouseClick(rowKey(form, row, character), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(Row)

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

    void announcerIsAHiddenNotificationInAStatusBar();
    void announcesTheTargetsWhenTheWindowOpens();
    void announcesEachClickOnARow_data();
    void announcesEachClickOnARow();
    void announcesTheTimeLeftAtTenAndFive();
    void announcesTheScoreOnceTheBeepsHaveStopped();
    void announcesTheTargetsAfterContinue();
    void announcesNothingWithoutAScreenReader();

private:
    std::unique_ptr<Frmkf> form;
};

void TestAccessibility::init()
{
    renamedLabels.clear();
    announced.clear();
    announcedBy.clear();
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

void TestAccessibility::everyLabelReadsItsCaption()
{
    const QList<forms::Label *> labels = form->findChildren<forms::Label *>();
    QCOMPARE(labels.size(), 92);
    for (forms::Label *label : labels) {
        QAccessibleInterface *iface = accessible(label);
        QVERIFY2(iface, qPrintable(label->objectName()));
        QCOMPARE(iface->object(), label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), label->caption());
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
    row("Pic1", "Yellow target S", QAccessible::Client);
    row("Pic2", "Orange target T", QAccessible::Client);
}

void TestAccessibility::namesAtStart()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);

    QAccessibleInterface *iface = accessible(form->findChild<QWidget *>(control));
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

void TestAccessibility::announcesTheTargetsWhenTheWindowOpens()
{
    form.reset();
    setScreenReader(true);
    QVERIFY(gamewindow::open(form));
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Said after the window's activation, once the event loop has run.
    QTRY_COMPARE(announced, QStringList{QStringLiteral("Yellow target S, orange target T. To start, strike S.")});

    // Only the first activation opens the window.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(0);
    QCOMPARE(announced.size(), 1);
}

// Each key is clicked twice: the second click says the same again, for a
// target set anew to the key it has, or refused again.
void TestAccessibility::announcesEachClickOnARow_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<char>("character");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("yellowCatcher");
    QTest::addColumn<QString>("orangeCatcher");

    const auto row = [](const char *name, Row r, char c, const char *message, const char *yellow,
                        const char *orange) {
        QTest::newRow(name) << r << c << QString::fromLatin1(message) << QString::fromLatin1(yellow)
                            << QString::fromLatin1(orange);
    };
    row("yellow Q", Row::Yellow, 'Q', "Yellow target Q", "Yellow target Q", "Orange target T");
    row("yellow S, its own", Row::Yellow, 'S', "Yellow target S", "Yellow target S", "Orange target T");
    row("yellow T, refused", Row::Yellow, 'T', "The orange target is T", "Yellow target S", "Orange target T");
    row("orange A", Row::Orange, 'A', "Orange target A", "Yellow target S", "Orange target A");
    row("orange S, refused", Row::Orange, 'S', "The yellow target is S", "Yellow target S", "Orange target T");
    row("yellow 7", Row::Yellow, '7', "Yellow target 7", "Yellow target 7", "Orange target T");
    row("yellow comma", Row::Yellow, ',', "Yellow target comma", "Yellow target comma", "Orange target T");
    row("orange full stop", Row::Orange, '.', "Orange target full stop", "Yellow target S",
        "Orange target full stop");
    row("orange hyphen", Row::Orange, '-', "Orange target hyphen", "Yellow target S", "Orange target hyphen");
}

void TestAccessibility::announcesEachClickOnARow()
{
    QFETCH(Row, row);
    QFETCH(char, character);
    QFETCH(QString, message);
    QFETCH(QString, yellowCatcher);
    QFETCH(QString, orangeCatcher);

    setScreenReader(true);
    click(*form, row, character);
    QCOMPARE(announced, QStringList{message});
    QCOMPARE(nameOf(form->Pic1), yellowCatcher);
    QCOMPARE(nameOf(form->Pic2), orangeCatcher);

    click(*form, row, character);
    QCOMPARE(announced, QStringList(2, message));
    QCOMPARE(nameOf(form->Pic1), yellowCatcher);
    QCOMPARE(nameOf(form->Pic2), orangeCatcher);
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
    for (int tick = 1; tick <= 14; ++tick) {
        gamewindow::tick(*form);
        gamewindow::strike(*form, tick % 2 ? 's' : 'k');
        if (!announced.isEmpty())
            byTick.insert(tick, std::exchange(announced, {}));
    }
    QCOMPARE(byTick, (QMap<int, QStringList>{{5, {QStringLiteral("10 seconds left")}},
                                              {10, {QStringLiteral("5 seconds left")}}}));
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
    QTRY_COMPARE(announced, QStringList{QStringLiteral("Time is up. Score 12.")});
    QVERIFY(sinceLastBeep.elapsed() >= Announcements::quietAfterBeepsMs * 9 / 10);
    QTest::qWait(Announcements::quietAfterBeepsMs);
    QCOMPARE(announced.size(), 1);
}

// "Continue" while the end's beeps still sound, before the score is said:
// the next game's targets only, also once the beeps are over and the quiet
// after them has passed.
void TestAccessibility::announcesTheTargetsAfterContinue()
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
    QTest::mouseClick(form->Lbljatka, Qt::LeftButton);
    QCOMPARE(announced, QStringList{QStringLiteral("Yellow target A, orange target T. To start, strike A.")});
    QTRY_COMPARE(beeps, 5);
    QTest::qWait(Announcements::quietAfterBeepsMs + lateTimerMargin);
    QVERIFY2(announced.size() == 1, qPrintable(announced.join(QStringLiteral(" | "))));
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
    QTest::qWait(Announcements::quietAfterBeepsMs + lateTimerMargin);
    QCOMPARE(announced, QStringList{});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
