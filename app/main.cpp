#include "window/forms/fonts.h"
#include "window/frmkf.h"
#include "window/platform/platform.h"

#include "product.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::choosePlatform();
    platform::startNoSessionBus();
    platform::reportMissingPlatform("key-frenzy", QStringLiteral("the game"));

    // The game takes no command-line arguments: Qt sees only the program name.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    platform::platformStarted();
    platform::useAccessibilityBusOfRootWindow();
    QApplication::setApplicationName(QStringLiteral(KEYFRENZY_NAME));
    QApplication::setApplicationVersion(QStringLiteral(KEYFRENZY_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEYFRENZY_APP_ID));

    Frmkf form;
    form.show();
    // The window has asked to be mapped, and nothing before it read a font:
    // the font database is filled while the display maps the window.
    forms::useInstalledDesignFace(&form, Frmkf::designFace);
    return QApplication::exec();
}
