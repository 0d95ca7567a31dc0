// The window-system platform that the program asks Qt for: xcb, falling
// back to Wayland, unless the user has chosen one.

#include "window/forms/platform.h"

#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void choice_data();
    void choice();

private:
    QByteArray saved;
    bool wasSet = false;
};

void TestPlatform::init()
{
    wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    saved = qgetenv("QT_QPA_PLATFORM");
}

void TestPlatform::cleanup()
{
    if (wasSet)
        qputenv("QT_QPA_PLATFORM", saved);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

void TestPlatform::choice_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unset") << false << QByteArray() << QByteArray("xcb;wayland");
    // Qt itself takes an empty value for no choice.
    QTest::newRow("empty") << true << QByteArray("") << QByteArray("xcb;wayland");
    QTest::newRow("wayland") << true << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("offscreen") << true << QByteArray("offscreen") << QByteArray("offscreen");
    QTest::newRow("xcb") << true << QByteArray("xcb") << QByteArray("xcb");
    QTest::newRow("a list") << true << QByteArray("wayland;xcb") << QByteArray("wayland;xcb");
}

void TestPlatform::choice()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("Only X11 and Wayland systems have a choice to make");
#endif
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);

    if (set)
        qputenv("QT_QPA_PLATFORM", value);
    else
        qunsetenv("QT_QPA_PLATFORM");

    forms::preferX11Platform();

    QVERIFY(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
