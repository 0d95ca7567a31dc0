#include "window/frmkf.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The game takes no command-line arguments: Qt sees only the program name.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("KEY-FRENZY"));
    QApplication::setApplicationVersion(QStringLiteral(KEYFRENZY_VERSION));

    Frmkf form;
    form.open();
    return QApplication::exec();
}
