// What the forms controls tell assistive tools: a key catcher's change of
// state, a label's new caption and an announcer's message, each only while
// accessibility is active. While it is not, nothing is sent, no message is
// kept, and no control gets an accessible interface, which sending would
// build. The controls sit in a window that is never shown, since showing
// builds the interfaces in Qt itself.

#include "window/forms/accessibility.h"
#include "window/forms/announcer.h"
#include "window/forms/label.h"
#include "window/forms/picturebox.h"

#include "testform.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The objects whose accessible interfaces were asked for, and the events
// sent, as "type object".
QList<QObject *> interfacesBuilt;
QStringList sent;
// For each state change sent, the states it says changed.
QList<QAccessible::State> changedStates;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// For each announcement sent, how it asks to be said.
QList<QAccessible::AnnouncementPoliteness> politeness;
#endif

// Asked first, before the forms controls' own factory; builds nothing.
QAccessibleInterface *countInterfaces(const QString &, QObject *object)
{
    if (!interfacesBuilt.contains(object))
        interfacesBuilt.append(object);
    return nullptr;
}

void recordEvent(QAccessibleEvent *event)
{
    const char *type = QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type());
    sent.append(QStringLiteral("%1 %2").arg(QLatin1StringView(type), event->object()->objectName()));
    if (event->type() == QAccessible::StateChanged)
        changedStates.append(static_cast<QAccessibleStateChangeEvent *>(event)->changedStates());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        politeness.append(static_cast<QAccessibleAnnouncementEvent *>(event)->politeness());
#endif
}

void setAccessibilityActive(bool active)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

enum class Sender { KeyCatcher, Label, Announcer };

struct Controls {
    TestForm window;
    forms::PictureBox *box = new forms::PictureBox(&window);
    forms::Label *label = new forms::Label(&window);
    forms::Announcer *announcer = new forms::Announcer(&window);

    Controls()
    {
        box->setObjectName(QStringLiteral("box"));
        label->setObjectName(QStringLiteral("label"));
        announcer->announcement()->setObjectName(QStringLiteral("announcement"));
    }

    // Three changes, each of which tells an assistive tool something when
    // one listens.
    void change(Sender sender)
    {
        switch (sender) {
        case Sender::KeyCatcher:
            box->setEnabled(false);
            box->setEnabled(true);
            box->setEnabled(false);
            break;
        case Sender::Label:
            label->setCaption(QStringLiteral("A"));
            label->setCaption(QStringLiteral("A")); // the same caption: no change
            label->setCaption(QStringLiteral("B"));
            label->setCaption(QStringLiteral("C"));
            break;
        case Sender::Announcer:
            announcer->announce(QStringLiteral("Hello"));
            announcer->announce(QStringLiteral("Hello")); // said again
            announcer->announce(QStringLiteral("Bye"));
            break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Sender)

class TestAccessibleEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sendsWhileActive_data();
    void sendsWhileActive();
    void sendsNothingWhileInactive_data();
    void sendsNothingWhileInactive();

private:
    void senderRows();
};

void TestAccessibleEvents::initTestCase()
{
    forms::installAccessibility();
    QAccessible::installFactory(countInterfaces);
    QAccessible::installUpdateHandler(recordEvent);
}

void TestAccessibleEvents::init()
{
    interfacesBuilt.clear();
    sent.clear();
    changedStates.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    politeness.clear();
#endif
}

void TestAccessibleEvents::cleanup()
{
    setAccessibilityActive(false);
}

void TestAccessibleEvents::senderRows()
{
    QTest::addColumn<Sender>("sender");
    QTest::newRow("key catcher enabled and disabled") << Sender::KeyCatcher;
    QTest::newRow("label captioned") << Sender::Label;
    QTest::newRow("announcer") << Sender::Announcer;
}

void TestAccessibleEvents::sendsWhileActive_data()
{
    senderRows();
}

void TestAccessibleEvents::sendsWhileActive()
{
    QFETCH(Sender, sender);

    Controls controls;
    setAccessibilityActive(true);
    QVERIFY(QAccessible::isActive());
    controls.change(sender);
    switch (sender) {
    case Sender::KeyCatcher: {
        QCOMPARE(sent, QStringList(3, QStringLiteral("StateChanged box")));
        // Only "disabled" changes: a screen reader reads a catcher that
        // takes no keys as greyed out, and one that does as it is.
        QAccessible::State disabled;
        disabled.disabled = true;
        QCOMPARE(changedStates, QList<QAccessible::State>(3, disabled));
        break;
    }
    case Sender::Label:
        QCOMPARE(sent, QStringList(3, QStringLiteral("NameChanged label")));
        break;
    case Sender::Announcer: {
        // Qt 6.8 has announcements of its own; before, the notification
        // is renamed and appears.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QStringList once{QStringLiteral("Announcement announcement")};
#else
        const QStringList once{QStringLiteral("NameChanged announcement"), QStringLiteral("ObjectShow announcement")};
#endif
        QCOMPARE(sent, once + once + once);
        QCOMPARE(controls.announcer->announcement()->message(), QStringLiteral("Bye"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Polite: an assertive one would cut off the screen reader's echo of
        // the key struck and whatever else it is saying.
        QCOMPARE(politeness,
                 QList<QAccessible::AnnouncementPoliteness>(3, QAccessible::AnnouncementPoliteness::Polite));
#endif
        break;
    }
    }
}

void TestAccessibleEvents::sendsNothingWhileInactive_data()
{
    senderRows();
}

void TestAccessibleEvents::sendsNothingWhileInactive()
{
    QFETCH(Sender, sender);

    Controls controls;
    QVERIFY(!QAccessible::isActive());
    controls.change(sender);
    QCOMPARE(interfacesBuilt, QList<QObject *>{});
    QCOMPARE(controls.announcer->announcement()->message(), QString());

    // Nor does anything wait to be sent once a tool listens.
    setAccessibilityActive(true);
    QTest::qWait(0);
    QCOMPARE(sent, QStringList{});
    QCOMPARE(controls.announcer->announcement()->message(), QString());
}

QTEST_MAIN(TestAccessibleEvents)
#include "tst_accessibleevents.moc"
