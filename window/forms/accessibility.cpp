#include "accessibility.h"

#include "announcer.h"
#include "form.h"
#include "label.h"
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace forms {

namespace {

// A label reads as its caption, unless someone gave it a name of its own. One
// that a click acts on is a button: screen readers read out the description
// of a button, never that of static text. A button can be pressed: a screen
// reader clicks through that action where it has one (Orca 48 does, and
// clicks no label without it).
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(Label *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return label()->isClickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->isClickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && label()->isClickable())
            label()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? label()->caption() : name;
        }
        return QAccessibleWidget::text(t);
    }

private:
    Label *label() const { return static_cast<Label *>(widget()); }
};

// A key catcher takes the keyboard input, though Qt's own focus moves pass
// it by: a screen reader must still see it as focusable.
class AccessibleKeyCatcher : public QAccessibleWidget
{
public:
    explicit AccessibleKeyCatcher(PictureBox *box)
        : QAccessibleWidget(box, QAccessible::Client)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
};

// An announcer is a status bar, and its announcement a notification that
// reads as the message. Qt's own factory would take both for plain widgets.
class AccessibleAnnouncement : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(Announcement *announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Announcement *>(widget())->message();
        return QAccessibleWidget::text(t);
    }
};

// A form reads as a window, named by its title unless someone gave it a name
// of its own: Qt's factory would take it for a plain widget, which screen
// readers read as a nameless filler.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(Form *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->windowTitle() : name;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(Form::staticMetaObject.className()))
        return new AccessibleForm(static_cast<Form *>(object));
    if (className == QLatin1StringView(Label::staticMetaObject.className()))
        return new AccessibleLabel(static_cast<Label *>(object));
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className()))
        return new AccessibleKeyCatcher(static_cast<PictureBox *>(object));
    if (className == QLatin1StringView(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<Announcer *>(object), QAccessible::StatusBar);
    if (className == QLatin1StringView(Announcement::staticMetaObject.className()))
        return new AccessibleAnnouncement(static_cast<Announcement *>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleInterface);
}

} // namespace forms
