#include "systembellprotocol.h"

namespace forms {

SystemBellProtocol::SystemBellProtocol(const wl_interface *surfaceInterface)
    : m_types{surfaceInterface} // ring's surface may be null: the bell rings for no particular window.
    , m_requests{{"destroy", "", m_types}, {"ring", "?o", m_types}}
    , m_interface{"xdg_system_bell_v1", 1, 2, m_requests, 0, nullptr}
{
}

} // namespace forms
