// What a screen reader finds in the window: labels read as their captions,
// also after play has changed them, and the invisible key catchers say what
// they are for.

#include "window/frmkf.h"

#include "gamewindow.h"
#include "rowcharacters.h"

#include <QAccessible>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The objects whose names a screen reader has been told have changed.
QList<QObject *> renamed;

void recordEvent(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged)
        renamed.append(event->object());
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

} // namespace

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

private:
    std::unique_ptr<Frmkf> form;
};

void TestAccessibility::init()
{
    renamed.clear();
    QVERIFY(gamewindow::open(form));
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
    row("Pic1", "Strike the yellow target here", QAccessible::Client);
    row("Pic2", "Strike the orange target here", QAccessible::Client);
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

    forms::Label *keyA = (*form->Label1)[qint16(design::rowIndex('A'))];
    QTest::mouseClick(keyA, Qt::LeftButton);
    QCOMPARE(accessible(form->Lblchosen)->text(QAccessible::Name), QStringLiteral("A"));
    QCOMPARE(renamed, QList<QObject *>{form->Lblchosen});

    renamed.clear();
    gamewindow::strike(*form, 'a');
    QCOMPARE(accessible(form->Lblpisteet)->text(QAccessible::Name), QStringLiteral(" 1"));
    QCOMPARE(renamed, QList<QObject *>{form->Lblpisteet});

    renamed.clear();
    gamewindow::strike(*form, 'x'); // not the orange target: nothing changes
    QCOMPARE(renamed, QList<QObject *>{});

    gamewindow::strike(*form, 't');
    QCOMPARE(accessible(form->Lblpisteet)->text(QAccessible::Name), QStringLiteral(" 2"));
    QCOMPARE(renamed, QList<QObject *>{form->Lblpisteet});

    renamed.clear();
    gamewindow::tick(*form);
    QCOMPARE(accessible(form->Lblkello4)->text(QAccessible::Name), QStringLiteral(" 4"));
    QCOMPARE(accessible(form->Lblkello3)->text(QAccessible::Name), QStringLiteral(" 1"));
    QVERIFY(renamed.contains(form->Lblkello4));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
