#pragma once

#include "systembellprotocol.h"

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_proxy;

namespace forms {

// The compositor's system bell (xdg_system_bell_v1), on a connection of its
// own: Qt's is Qt's, and the bell needs nothing of it, as it rings for no
// particular surface. libwayland-client is loaded here, not linked: on X11
// the program never needs it, and on Wayland Qt's platform has loaded it
// already.
class CompositorBell
{
public:
    // Null where libwayland-client is missing, no compositor answers, or it
    // offers no system bell.
    static std::unique_ptr<CompositorBell> connect();

    ~CompositorBell();

    CompositorBell(const CompositorBell &) = delete;
    CompositorBell &operator=(const CompositorBell &) = delete;

    // False once the compositor has taken its bell away or the connection
    // is lost.
    bool ring();

private:
    struct Client;

    explicit CompositorBell(std::unique_ptr<Client> client, wl_display *display);

    void dropBell();
    void disconnected();

    static void global(void *data, wl_proxy *registry, std::uint32_t name, const char *interface,
                       std::uint32_t version);
    static void globalRemove(void *data, wl_proxy *registry, std::uint32_t name);

    std::unique_ptr<Client> m_client;
    SystemBellProtocol m_protocol;
    wl_display *m_display;
    wl_proxy *m_registry = nullptr;
    wl_proxy *m_bell = nullptr;
    std::uint32_t m_bellName = 0;
    std::unique_ptr<QSocketNotifier> m_events;
};

} // namespace forms
