#pragma once

#include <QGuiApplication>
#include <QLatin1StringView>

namespace forms {

// Whether the program runs natively on Wayland, where a program has no say
// in where its window opens and Qt's beep does nothing. Qt names its Wayland
// platforms "wayland", "wayland-egl" and the like.
inline bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

} // namespace forms
