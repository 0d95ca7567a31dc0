// The floor that the game's start-up and memory are measured against: the
// least a Qt Widgets program with text does, a window of the game's size
// showing one label in the default font.

#include "design.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(design::clientSize);
    QLabel label(QStringLiteral("KEY-FRENZY"), &window);
    window.show();
    return QApplication::exec();
}
