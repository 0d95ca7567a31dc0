// The single-byte text services and the number text.

#include "window/forms/text.h"

#include <QTest>

using namespace forms;

// Checks the conversions between 16-bit codes and one-character strings, the upper case of such
// characters, and the text of numbers. The tests share no state and need no application object, so
// their order does not matter.
class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberText_data();
    void numberText();
    void chrAndAscRoundTrip();
    void chrOutOfRange();
    void ascOfUnrepresentable();
    void ucase_data();
    void ucase();
};

void TestText::numberText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // A number that is not negative has a space where the minus sign would stand.
    QTest::newRow("zero") << 0 << QStringLiteral(" 0");
    QTest::newRow("one digit") << 5 << QStringLiteral(" 5");
    QTest::newRow("two digits") << 12 << QStringLiteral(" 12");
    QTest::newRow("largest") << 32767 << QStringLiteral(" 32767");
    QTest::newRow("negative") << -7 << QStringLiteral("-7");
    // The lowest 16-bit number has no positive counterpart in that type, so negating it first
    // would go wrong.
    QTest::newRow("smallest") << -32768 << QStringLiteral("-32768");
}

void TestText::numberText()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(forms::numberText(qint16(number)), text);
}

void TestText::chrAndAscRoundTrip()
{
    for (int code = 0; code <= 255; ++code) {
        const QString text = chr(qint16(code));
        QCOMPARE(text.size(), 1);
        QCOMPARE(text.front().unicode(), char16_t(code));
        // Codes above 127 must come back positive: 0xE9 as 233, not as the -23 of a signed char.
        QCOMPARE(asc(text), qint16(code));
    }
}

void TestText::chrOutOfRange()
{
    // A code outside 0 to 255 gives no character; 256 does not wrap round to 0.
    QVERIFY(chr(256).isEmpty());
    QVERIFY(chr(-1).isEmpty());
    // Code 0 gives this result too, so a 0 does not prove that the text was empty.
    QCOMPARE(asc(QString()), qint16(0));
}

void TestText::ascOfUnrepresentable()
{
    QCOMPARE(asc(QStringLiteral("\u20ac")), qint16('?'));  // euro sign
    // The x shows that an unrepresentable first character is replaced, not skipped.
    QCOMPARE(asc(QStringLiteral("\u0416x")), qint16('?')); // Cyrillic Zhe
    QCOMPARE(asc(QStringLiteral("ab")), qint16('a'));      // first character only
}

void TestText::ucase_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("upper");
    for (int letter = 'a'; letter <= 'z'; ++letter)
        QTest::addRow("%c", letter) << letter << letter - 32;
    for (int letter = 'A'; letter <= 'Z'; ++letter)
        QTest::addRow("%c stays", letter) << letter << letter;
    // Latin-1 letters whose upper case is in Latin-1 too.
    QTest::newRow("a grave") << 0xE0 << 0xC0;
    QTest::newRow("e acute") << 0xE9 << 0xC9;
    QTest::newRow("o diaeresis") << 0xF6 << 0xD6;
    QTest::newRow("thorn") << 0xFE << 0xDE;
    // Codes with no upper case in Latin-1 keep their code.
    QTest::newRow("division sign") << 0xF7 << 0xF7;
    // Its full Unicode upper case is two letters, SS, which would come back as the code of S.
    QTest::newRow("sharp s") << 0xDF << 0xDF;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF; // its upper case is outside Latin-1
    QTest::newRow("micro sign") << 0xB5 << 0xB5;  // likewise
    // 64, 91, 96 and 123 lie just outside the two letter ranges and catch a limit that is off by
    // one.
    for (const int code : {0, 8, 9, 13, 27, 32, 44, 45, 46, 48, 53, 57, 63, 64, 91, 96, 123, 127})
        QTest::addRow("code %d", code) << code << code;
}

void TestText::ucase()
{
    QFETCH(int, code);
    QFETCH(int, upper);
    QCOMPARE(asc(forms::ucase(chr(qint16(code)))), qint16(upper));
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
