#include "platform.h"

#include <QByteArray>

namespace forms {

void preferX11Platform()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt treats an empty value as no choice, and so does this.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
#endif
}

} // namespace forms
