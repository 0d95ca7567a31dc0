#pragma once

#include <QObject>

#include <memory>

namespace forms {

class CompositorBell;

// The desktop's bell, rung once a call. On X11 it is the X server's bell,
// which the desktop or the sound server turns into its sound. Wayland has no
// bell of its own, and Qt's beep does nothing there: this rings the
// compositor's system bell (xdg_system_bell_v1: mutter 47, KWin 6) where it
// offers one, and otherwise plays the sound theme's "bell" through
// libcanberra. Both are made ready at the first ring, not before: a game that
// never ends costs no connection and no library.
class SystemBell : public QObject
{
    Q_OBJECT

public:
    explicit SystemBell(QObject *parent = nullptr);
    ~SystemBell() override;

    void ring();

private:
    class SoundThemeBell;

    bool m_compositorTried = false;
    bool m_soundThemeTried = false;
    std::unique_ptr<CompositorBell> m_compositorBell;
    std::unique_ptr<SoundThemeBell> m_soundThemeBell;
};

} // namespace forms
