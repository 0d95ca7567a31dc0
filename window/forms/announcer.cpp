#include "announcer.h"

#include "accessibleevents.h"

namespace forms {

namespace {

// An empty box, hidden for good: it covers no pixel and takes no click.
void hideForGood(QWidget *widget)
{
    widget->setGeometry(0, 0, 0, 0);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setVisible(false);
}

} // namespace

Announcer::Announcer(QWidget *parent)
    : QWidget(parent)
    , m_announcement(new Announcement(this))
{
    hideForGood(this);
}

void Announcer::announce(const QString &message)
{
    // Kept only while someone listens: a screen reader started later finds
    // no old message to read.
    if (!accessibilityActive())
        return;
    m_announcement->m_message = message;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement: the screen reader says the message and nothing
    // else. A notification that appears is said with the word
    // "notification" before it by newer screen readers, in a status bar too.
    QAccessibleAnnouncementEvent announced(m_announcement, message);
    sendAccessibleEvent(&announced);
#else
    // A screen reader may keep the name it read last: the name change has
    // it read the name again, and "shown" has it say the notification.
    sendAccessibleEvent(m_announcement, QAccessible::NameChanged);
    sendAccessibleEvent(m_announcement, QAccessible::ObjectShow);
#endif
}

Announcement::Announcement(Announcer *announcer)
    : QWidget(announcer)
{
    hideForGood(this);
}

} // namespace forms
