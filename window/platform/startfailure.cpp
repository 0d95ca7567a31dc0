#include "startfailure.h"

#include <windows.h>

namespace platform {

QString windowsNoWindowReason()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!requested.isEmpty() && requested.compare(QLatin1StringView("windows"), Qt::CaseInsensitive) != 0) {
        return QStringLiteral("QT_QPA_PLATFORM=%1 names a platform that Qt could not start; unset QT_QPA_PLATFORM")
            .arg(requested);
    }
    return QStringLiteral("Qt's Windows platform (platforms\\qwindows.dll in the game's folder) could not be "
                          "loaded; install the game again");
}

void showStartFailure(const char *program, const QString &text)
{
    const QString title = QString::fromLocal8Bit(program);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                reinterpret_cast<const wchar_t *>(title.utf16()), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace platform
