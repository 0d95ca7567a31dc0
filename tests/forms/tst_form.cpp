// The window's icon: a hidden window keeps it until it is shown, and the
// window is given it as it is shown, in every size, also again after being
// hidden; a window already shown is given a new icon at once.

#include "window/forms/form.h"

#include <QPixmap>
#include <QTest>

namespace {

class Window : public forms::Form
{
protected:
    void load() override {}
};

QIcon icon(const QList<QColor> &colours)
{
    QIcon icon;
    int size = 16;
    for (const QColor &colour : colours) {
        QPixmap pixmap(size, size);
        pixmap.fill(colour);
        icon.addPixmap(pixmap);
        size *= 2;
    }
    return icon;
}

QColor colourAt(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().pixelColor(0, 0);
}

} // namespace

class TestForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconGivenAsTheWindowIsShown();
    void iconOfAShownWindow();
};

void TestForm::iconGivenAsTheWindowIsShown()
{
    Window window;
    window.setIcon(icon({Qt::red, Qt::green, Qt::blue}));
    QVERIFY(window.windowIcon().availableSizes().isEmpty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
    QCOMPARE(colourAt(window.windowIcon(), 32), QColor(Qt::green));

    // Hidden, it keeps the next one until it is shown again.
    window.hide();
    window.setIcon(icon({Qt::yellow}));
    QCOMPARE(colourAt(window.windowIcon(), 16), QColor(Qt::red));
    window.show();
    QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{{16, 16}}));
    QCOMPARE(colourAt(window.windowIcon(), 16), QColor(Qt::yellow));
}

void TestForm::iconOfAShownWindow()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setIcon(icon({Qt::blue}));
    QCOMPARE(colourAt(window.windowIcon(), 16), QColor(Qt::blue));
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
