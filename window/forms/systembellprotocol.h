#pragma once

#include <wayland-util.h>

#include <cstdint>

namespace forms {

// The Wayland system bell's one interface, xdg_system_bell_v1 (from the
// staging protocol in protocols/), written out as wayland-scanner writes it.
// The bell loads libwayland-client when it first rings, so nothing here may
// name a symbol of the library: the one interface the bell's requests name,
// wl_surface's, is handed in, once the library is loaded.
class SystemBellProtocol
{
public:
    // The requests' opcodes, in the order the protocol gives them.
    enum Request : std::uint32_t { Destroy = 0, Ring = 1 };

    explicit SystemBellProtocol(const wl_interface *surfaceInterface);

    SystemBellProtocol(const SystemBellProtocol &) = delete;
    SystemBellProtocol &operator=(const SystemBellProtocol &) = delete;

    const wl_interface *bellInterface() const { return &m_interface; }

private:
    const wl_interface *m_types[1];
    const wl_message m_requests[2];
    const wl_interface m_interface;
};

} // namespace forms
