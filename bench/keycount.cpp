// The game as it ships, but telling its score: when the first beep of the
// end sounds, it prints "points <n>" on stdout. It links the same window and
// game logic as key-frenzy and takes its keys the same way, from the X server.

#include "window/frmkf.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);

    Frmkf form;
    QObject::connect(
        &form, &Frmkf::beeped, &form,
        [&form] {
            std::printf("points %d\n", form.points);
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    form.show();
    return QApplication::exec();
}
