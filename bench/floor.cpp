// The floors that the game's start-up and memory are measured against: the
// least a Qt Widgets program with text does, a window of the game's size
// showing one label in the default font.
//
// bench_floor lets the label size itself when the window is shown, so it
// fills the font database and measures its text before the window is
// mapped, as any window with a label of no set size does.
// bench_floor_fixed (FIXED_LABEL) gives the label its geometry, as the
// game's design gives every control its own: it does no font work before
// the map, only at its first paint.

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
#ifdef FIXED_LABEL
    label.setGeometry(0, 0, 100, 30);
#endif
    window.show();
    return QApplication::exec();
}
