#include "compositorbell.h"

#include <QLibrary>
#include <QSocketNotifier>

#include <cstring>

// Declarations and the core protocol's opcodes only: the functions are
// reached through the loaded library below, so that the program links
// nothing of libwayland-client.
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

namespace forms {

// The calls the bell makes into libwayland-client, and the two interfaces
// of the core protocol that its requests name.
struct CompositorBell::Client {
    bool load()
    {
        library.setFileNameAndVersion(QStringLiteral("wayland-client"), 0);
        return library.load() && resolve(displayConnect, "wl_display_connect")
            && resolve(displayDisconnect, "wl_display_disconnect") && resolve(roundtrip, "wl_display_roundtrip")
            && resolve(displayFd, "wl_display_get_fd") && resolve(dispatch, "wl_display_dispatch")
            && resolve(flush, "wl_display_flush") && resolve(marshalFlags, "wl_proxy_marshal_flags")
            && resolve(addListener, "wl_proxy_add_listener") && resolve(destroy, "wl_proxy_destroy")
            && resolve(version, "wl_proxy_get_version") && resolve(registryInterface, "wl_registry_interface")
            && resolve(surfaceInterface, "wl_surface_interface");
    }

    template <typename Symbol>
    bool resolve(Symbol &symbol, const char *name)
    {
        symbol = reinterpret_cast<Symbol>(library.resolve(name));
        return symbol != nullptr;
    }

    QLibrary library;
    decltype(&wl_display_connect) displayConnect = nullptr;
    decltype(&wl_display_disconnect) displayDisconnect = nullptr;
    decltype(&wl_display_roundtrip) roundtrip = nullptr;
    decltype(&wl_display_get_fd) displayFd = nullptr;
    decltype(&wl_display_dispatch) dispatch = nullptr;
    decltype(&wl_display_flush) flush = nullptr;
    decltype(&wl_proxy_marshal_flags) marshalFlags = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    const wl_interface *registryInterface = nullptr;
    const wl_interface *surfaceInterface = nullptr;
};

namespace {

// wl_registry's events, in the protocol's order, as libwayland calls them.
struct RegistryListener {
    void (*global)(void *data, wl_proxy *registry, std::uint32_t name, const char *interface, std::uint32_t version);
    void (*globalRemove)(void *data, wl_proxy *registry, std::uint32_t name);
};

} // namespace

std::unique_ptr<CompositorBell> CompositorBell::connect()
{
    auto client = std::make_unique<Client>();
    if (!client->load())
        return nullptr;
    wl_display *display = client->displayConnect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<CompositorBell> bell(new CompositorBell(std::move(client), display));
    const Client &calls = *bell->m_client;
    if (calls.roundtrip(display) < 0 || !bell->m_bell)
        return nullptr;
    // The bind, asked for while the roundtrip's events were read, goes now.
    if (calls.flush(display) < 0)
        return nullptr;
    // Events still come (globals that come and go, errors): read them as
    // they arrive, so that they never pile up in the socket.
    bell->m_events = std::make_unique<QSocketNotifier>(calls.displayFd(display), QSocketNotifier::Read);
    QObject::connect(bell->m_events.get(), &QSocketNotifier::activated, [raw = bell.get()] {
        if (raw->m_client->dispatch(raw->m_display) < 0)
            raw->disconnected();
    });
    return bell;
}

CompositorBell::CompositorBell(std::unique_ptr<Client> client, wl_display *display)
    : m_client(std::move(client))
    , m_protocol(m_client->surfaceInterface)
    , m_display(display)
{
    static constexpr RegistryListener registryListener = {&CompositorBell::global, &CompositorBell::globalRemove};
    auto *displayProxy = reinterpret_cast<wl_proxy *>(display);
    m_registry = m_client->marshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY, m_client->registryInterface,
                                        m_client->version(displayProxy), 0, nullptr);
    m_client->addListener(m_registry,
                          reinterpret_cast<void (**)(void)>(const_cast<RegistryListener *>(&registryListener)), this);
}

CompositorBell::~CompositorBell()
{
    m_events.reset();
    dropBell();
    m_client->destroy(m_registry);
    m_client->displayDisconnect(m_display);
}

bool CompositorBell::ring()
{
    if (!m_bell)
        return false;
    m_client->marshalFlags(m_bell, SystemBellProtocol::Ring, nullptr, m_client->version(m_bell), 0,
                           static_cast<wl_proxy *>(nullptr));
    return m_client->flush(m_display) >= 0;
}

void CompositorBell::dropBell()
{
    if (!m_bell)
        return;
    m_client->marshalFlags(m_bell, SystemBellProtocol::Destroy, nullptr, m_client->version(m_bell),
                           WL_MARSHAL_FLAG_DESTROY);
    m_bell = nullptr;
    // Sent at once: nothing else may go out on this connection for a long
    // time, if ever.
    m_client->flush(m_display);
}

void CompositorBell::disconnected()
{
    m_events->setEnabled(false);
    dropBell();
}

void CompositorBell::global(void *data, wl_proxy *registry, std::uint32_t name, const char *interface, std::uint32_t)
{
    auto *self = static_cast<CompositorBell *>(data);
    const wl_interface *bellInterface = self->m_protocol.bellInterface();
    if (self->m_bell || std::strcmp(interface, bellInterface->name) != 0)
        return;
    constexpr std::uint32_t version = 1;
    self->m_bell = self->m_client->marshalFlags(registry, WL_REGISTRY_BIND, bellInterface, version, 0, name,
                                                bellInterface->name, version, nullptr);
    self->m_bellName = name;
}

void CompositorBell::globalRemove(void *data, wl_proxy *, std::uint32_t name)
{
    auto *self = static_cast<CompositorBell *>(data);
    if (name == self->m_bellName)
        self->dropBell();
}

} // namespace forms
