#pragma once

#include <QString>
#include <QWidget>

namespace forms {

class Announcement;

// Says short messages through a screen reader, wherever the keyboard input
// is: a status bar of the window with one notification in it, both hidden
// for good. Each message becomes the notification's name. With Qt 6.8 or
// later the notification sends it as an announcement, which the screen
// reader says as it stands; with older Qt, which has no announcements, the
// screen reader hears that the notification has appeared, and one in a
// status bar is read without the word "notification" before it. Either way
// the message itself comes first: a key struck cuts the speech short. It
// never shows, so it never paints or takes a click, and it sends nothing
// while no screen reader listens. A screen reader finds it so in a Form,
// which installs the forms controls' accessibility (installAccessibility()).
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    // Says message, also when it is the one said last.
    void announce(const QString &message);

    // For tests: the notification.
    Announcement *announcement() const { return m_announcement; }

private:
    Announcement *m_announcement;
};

// The announcer's notification, named by the message said last.
class Announcement : public QWidget
{
    Q_OBJECT

public:
    explicit Announcement(Announcer *announcer);

    QString message() const { return m_message; }

private:
    friend class Announcer;
    QString m_message;
};

} // namespace forms
