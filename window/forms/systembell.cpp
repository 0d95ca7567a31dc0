#include "systembell.h"

#include "wayland.h"

#include <QApplication>
#include <QLibrary>
#include <QSocketNotifier>

#include <cstdint>
#include <cstring>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(KEYFRENZY_WAYLAND_BELL)
#include "xdg_system_bell_v1.h"

#include <wayland-client.h>
#endif

namespace forms {

#if defined(KEYFRENZY_WAYLAND_BELL)

// The compositor's system bell, on a connection of its own: Qt's is Qt's,
// and the bell needs nothing of it, as it rings for no particular surface.
class SystemBell::CompositorBell
{
public:
    // Null where no compositor answers or it offers no system bell.
    static std::unique_ptr<CompositorBell> connect()
    {
        wl_display *display = wl_display_connect(nullptr);
        if (!display)
            return nullptr;
        std::unique_ptr<CompositorBell> bell(new CompositorBell(display));
        if (wl_display_roundtrip(display) < 0 || !bell->m_bell)
            return nullptr;
        // Events still come (globals that come and go, errors): read them as
        // they arrive, so that they never pile up in the socket.
        bell->m_events = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
        QObject::connect(bell->m_events.get(), &QSocketNotifier::activated, [raw = bell.get()] {
            if (wl_display_dispatch(raw->m_display) < 0)
                raw->disconnected();
        });
        return bell;
    }

    ~CompositorBell()
    {
        m_events.reset();
        if (m_bell)
            xdg_system_bell_v1_destroy(m_bell);
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }

    CompositorBell(const CompositorBell &) = delete;
    CompositorBell &operator=(const CompositorBell &) = delete;

    bool ring()
    {
        if (!m_bell)
            return false;
        xdg_system_bell_v1_ring(m_bell, nullptr);
        return wl_display_flush(m_display) >= 0;
    }

private:
    explicit CompositorBell(wl_display *display)
        : m_display(display)
        , m_registry(wl_display_get_registry(display))
    {
        wl_registry_add_listener(m_registry, &registryListener, this);
    }

    void disconnected()
    {
        m_events->setEnabled(false);
        if (m_bell)
            xdg_system_bell_v1_destroy(m_bell);
        m_bell = nullptr;
    }

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        auto *self = static_cast<CompositorBell *>(data);
        if (self->m_bell || std::strcmp(interface, xdg_system_bell_v1_interface.name) != 0)
            return;
        self->m_bell = static_cast<xdg_system_bell_v1 *>(
            wl_registry_bind(registry, name, &xdg_system_bell_v1_interface, 1));
        self->m_bellName = name;
    }

    static void globalRemove(void *data, wl_registry *, uint32_t name)
    {
        auto *self = static_cast<CompositorBell *>(data);
        if (self->m_bell && name == self->m_bellName) {
            xdg_system_bell_v1_destroy(self->m_bell);
            self->m_bell = nullptr;
        }
    }

    static constexpr wl_registry_listener registryListener = {&CompositorBell::global, &CompositorBell::globalRemove};

    wl_display *m_display;
    wl_registry *m_registry;
    xdg_system_bell_v1 *m_bell = nullptr;
    uint32_t m_bellName = 0;
    std::unique_ptr<QSocketNotifier> m_events;
};

#else

class SystemBell::CompositorBell
{
public:
    static std::unique_ptr<CompositorBell> connect() { return nullptr; }
    bool ring() { return false; }
};

#endif

// The sound theme's bell through libcanberra, which plays it on the sound
// server. Loaded, not linked: it brings a sound server's client library and
// the codecs, which the X11 start-up needs none of.
class SystemBell::SoundThemeBell
{
public:
    // Null where libcanberra is not installed or makes no context.
    static std::unique_ptr<SoundThemeBell> load()
    {
        std::unique_ptr<SoundThemeBell> bell(new SoundThemeBell);
        bell->m_library.setFileNameAndVersion(QStringLiteral("canberra"), 0);
        if (!bell->m_library.load())
            return nullptr;
        const auto create = reinterpret_cast<Create>(bell->m_library.resolve("ca_context_create"));
        const auto changeProperties = reinterpret_cast<Properties>(bell->m_library.resolve("ca_context_change_props"));
        bell->m_play = reinterpret_cast<Play>(bell->m_library.resolve("ca_context_play"));
        bell->m_destroy = reinterpret_cast<Destroy>(bell->m_library.resolve("ca_context_destroy"));
        if (!create || !changeProperties || !bell->m_play || !bell->m_destroy || create(&bell->m_context) != 0)
            return nullptr;
        // The sound server shows the stream under the program's name.
        const QByteArray name = QApplication::applicationName().toUtf8();
        const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
        changeProperties(bell->m_context, "application.name", name.constData(), "application.id", id.constData(),
                         nullptr);
        return bell;
    }

    ~SoundThemeBell()
    {
        if (m_context)
            m_destroy(m_context);
    }

    SoundThemeBell(const SoundThemeBell &) = delete;
    SoundThemeBell &operator=(const SoundThemeBell &) = delete;

    bool ring()
    {
        // Each ring its own sound (id 0): five rings are five bells, none
        // cut short by the next.
        return m_play(m_context, 0, "event.id", "bell", "event.description", "Bell", nullptr) == 0;
    }

private:
    SoundThemeBell() = default;

    using Context = void;
    using Create = int (*)(Context **);
    using Properties = int (*)(Context *, ...);
    using Play = int (*)(Context *, std::uint32_t, ...);
    using Destroy = int (*)(Context *);

    QLibrary m_library;
    Context *m_context = nullptr;
    Play m_play = nullptr;
    Destroy m_destroy = nullptr;
};

SystemBell::SystemBell(QObject *parent)
    : QObject(parent)
{
}

SystemBell::~SystemBell() = default;

void SystemBell::ring()
{
#if defined(Q_OS_WIN)
    // Windows' own: the sound the player has chosen for the default beep.
    MessageBeep(MB_OK);
#else
    if (!onWayland()) {
        QApplication::beep();
        return;
    }
    if (!m_compositorTried) {
        m_compositorTried = true;
        m_compositorBell = CompositorBell::connect();
    }
    if (m_compositorBell && m_compositorBell->ring())
        return;
    // No system bell, or no more: the compositor may take it away.
    if (!m_soundThemeTried) {
        m_soundThemeTried = true;
        m_soundThemeBell = SoundThemeBell::load();
    }
    if (m_soundThemeBell)
        m_soundThemeBell->ring();
#endif
}

} // namespace forms
