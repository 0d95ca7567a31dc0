// Choosing the two targets with clicks on the rows of keys.

#include "window/frmkf.h"

#include "gamewindow.h"
#include "rowcharacters.h"

#include "forms/labelmouse.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Clicks on the key labels of a form and checks after each click which two targets the form holds.
// clicks() plays a fixed list of clicks and then strikes keys to see that the game follows the new
// targets, while targetsNeverEqual() compares random clicks with a small model of the rule. Both
// send their clicks through click() and check the form with the two verify methods. init() opens a
// new form for every data row, and the rows count on it starting with S for yellow and T for
// orange.
enum class Row { Yellow, Orange };

// The index counts along the row from 0: 0 to 9 are the digits, 35 is Z, and 36 to 38 are the
// comma, the full stop and the hyphen.
struct Click {
    Row row;
    int index;
};

Click yellow(int index)
{
    return {Row::Yellow, index};
}

Click orange(int index)
{
    return {Row::Orange, index};
}

// Meant for characters that are on the rows; the result is not checked here, and click() would use
// a negative one as an index.
int at(char character)
{
    return design::rowIndex(character);
}

} // namespace

Q_DECLARE_METATYPE(Click)

class TestTargetChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void clicks_data();
    void clicks();
    void targetsNeverEqual();

private:
    void click(const Click &click);
    // After any click: the window and both catchers enabled, the input on Pic1.
    bool verifyUntouched();
    bool verifyTargets();

    std::unique_ptr<Frmkf> form;
};

void TestTargetChoice::init()
{
    // If this fails, QtTest does not run the test function, so the tests can use the form without
    // a null check.
    QVERIFY(gamewindow::open(form));
}

void TestTargetChoice::cleanup()
{
    form.reset();
}

void TestTargetChoice::click(const Click &click)
{
    const forms::LabelArray *row = click.row == Row::Yellow ? form->Label1 : form->Label2;
    labelmouse::click((*row)[qint16(click.index)]);
}

bool TestTargetChoice::verifyUntouched()
{
    // QVERIFY returns without a value when it fails, which a function returning bool cannot do.
    // The lambda takes that return, and the outcome is then read from QtTest's own failure flag.
    [&] {
        QVERIFY(form->isEnabled());
        QVERIFY(form->Pic1->isEnabled());
        QVERIFY(form->Pic2->isEnabled());
        QVERIFY(form->Pic1->holdsInput());
        QVERIFY(!form->Timer1->isEnabled());
    }();
    return !QTest::currentTestFailed();
}

// The targets differ, are characters of the rows, and the big labels show them.
bool TestTargetChoice::verifyTargets()
{
    [&] {
        // In the loop, the limit of 256 is tested before the cast to char, which would drop the
        // high byte: 339 would become 83 and pass for S.
        QVERIFY(form->chosen != form->chosen2);
        for (const qint16 target : {form->chosen, form->chosen2})
            QVERIFY2(target < 256 && design::rowIndex(char(target)) >= 0, qPrintable(QString::number(target)));
        QCOMPARE(form->Lblchosen->caption(), QString(QChar(form->chosen)));
        QCOMPARE(form->Lblchosen2->caption(), QString(QChar(form->chosen2)));
    }();
    return !QTest::currentTestFailed();
}

void TestTargetChoice::clicks_data()
{
    QTest::addColumn<QList<Click>>("clicks");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("chosen2");

    // 83 and 84 are the codes of S and T, so a row that expects both expects its clicks to have
    // changed nothing in the end.
    QTest::newRow("yellow T: the orange target, refused") << QList{yellow(at('T'))} << 83 << 84;
    QTest::newRow("orange S: the yellow target, refused") << QList{orange(at('S'))} << 83 << 84;
    QTest::newRow("yellow S again") << QList{yellow(at('S'))} << 83 << 84;
    QTest::newRow("orange T again") << QList{orange(at('T'))} << 83 << 84;
    QTest::newRow("yellow A") << QList{yellow(at('A'))} << 65 << 84;
    QTest::newRow("orange A") << QList{orange(at('A'))} << 83 << 65;
    QTest::newRow("yellow A, then orange A refused") << QList{yellow(at('A')), orange(at('A'))} << 65 << 84;
    // From 83 and 84, orange A gives 83 and 65, yellow T gives 84 and 65, and orange S gives 84
    // and 83. The detour over A is needed because neither row can take the other's target.
    QTest::newRow("swap in three clicks") << QList{orange(at('A')), yellow(at('T')), orange(at('S'))} << 84 << 83;
    QTest::newRow("swap the wrong way round: both refused") << QList{yellow(at('T')), orange(at('S'))} << 83 << 84;
    QTest::newRow("yellow 0, the first key") << QList{yellow(0)} << 48 << 84;
    QTest::newRow("orange 9") << QList{orange(9)} << 83 << 57;
    QTest::newRow("yellow Z") << QList{yellow(35)} << 90 << 84;
    QTest::newRow("yellow 36 is the comma") << QList{yellow(36)} << 44 << 84;
    QTest::newRow("yellow 37 is the full stop") << QList{yellow(37)} << 46 << 84;
    QTest::newRow("yellow 38 is the hyphen") << QList{yellow(38)} << 45 << 84;
    // Orange goes through 44 and 46 to 45; each click replaces the one before.
    QTest::newRow("orange 36, 37, 38") << QList{orange(36), orange(37), orange(38)} << 83 << 45;
    QTest::newRow("hyphen to both: the second refused") << QList{yellow(38), orange(38)} << 45 << 84;
}

void TestTargetChoice::clicks()
{
    QFETCH(QList<Click>, clicks);
    QFETCH(int, chosen);
    QFETCH(int, chosen2);

    // Checked after each click and not just at the end, so that a wrong state halfway cannot be
    // hidden by a later click.
    for (const Click &c : clicks) {
        click(c);
        QVERIFY(verifyUntouched());
        QVERIFY(verifyTargets());
    }
    QCOMPARE(form->chosen, qint16(chosen));
    QCOMPARE(form->chosen2, qint16(chosen2));
    QCOMPARE(form->Lblchosen->caption(), QString(QChar(chosen)));
    QCOMPARE(form->Lblchosen2->caption(), QString(QChar(chosen2)));

    // The game is played for the targets now chosen.
    const auto strikeTarget = [&](int code) { gamewindow::strike(*form, char(QChar::toLower(char32_t(code)))); };
    // Yellow is due first, so striking orange scores nothing; then yellow and orange score in
    // turn. Letters are struck in lower case, though the targets hold upper-case codes.
    strikeTarget(chosen2);
    QCOMPARE(form->points, qint16(0));
    strikeTarget(chosen);
    QCOMPARE(form->points, qint16(1));
    strikeTarget(chosen2);
    QCOMPARE(form->points, qint16(2));
}

// Whatever the clicks, the targets never become equal, and each click does
// exactly what its row allows.
void TestTargetChoice::targetsNeverEqual()
{
    // A fixed seed gives the same clicks on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 3000; ++i) {
        // The braces evaluate the two draws from left to right, which keeps the sequence the same
        // with every compiler.
        const Click c{random.bounded(2) ? Row::Orange : Row::Yellow, int(random.bounded(design::rowLength))};
        const qint16 code = qint16(design::rowCharacter(c.index));
        qint16 wantYellow = form->chosen;
        qint16 wantOrange = form->chosen2;
        // With targets 83 and 84, a yellow click on T has code 84, equals wantOrange and changes
        // nothing; a yellow click on A makes wantYellow 65.
        if (c.row == Row::Yellow && code != wantOrange)
            wantYellow = code;
        if (c.row == Row::Orange && code != wantYellow)
            wantOrange = code;

        click(c);

        QVERIFY(verifyTargets());
        QCOMPARE(form->chosen, wantYellow);
        QCOMPARE(form->chosen2, wantOrange);
        QVERIFY(verifyUntouched());
    }
}

QTEST_MAIN(TestTargetChoice)
#include "tst_target_choice.moc"
