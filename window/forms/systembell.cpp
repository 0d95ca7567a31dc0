#include "systembell.h"

#include "wayland.h"

#include <QApplication>
#include <QLibrary>

#include <cstdint>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(KEYFRENZY_WAYLAND_BELL)
#include "compositorbell.h"
#endif

namespace forms {

#if !defined(KEYFRENZY_WAYLAND_BELL)

// No Wayland here: no compositor to ring.
class CompositorBell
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
