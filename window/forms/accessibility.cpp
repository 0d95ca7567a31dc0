#include "accessibility.h"

#include "announcer.h"
#include "form.h"
#include "label.h"
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>

namespace forms {

namespace {

// A label reads as its caption, unless someone gave it a name of its own. One
// that a click acts on is a button: screen readers read out the description
// of a button, never that of static text. A button can be pressed: a screen
// reader clicks through that action where it has one (Orca 48 does, and
// clicks no label without it). A label is no widget: it is a child of its
// form's interface, with no children of its own.
class AccessibleLabel : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit AccessibleLabel(Label *label)
        : QAccessibleObject(label)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QWindow *window() const override { return label()->form()->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(label()->form()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // On the screen, as a widget's: none while the label is not visible.
    QRect rect() const override
    {
        if (!label()->isVisible())
            return {};
        const QRect box = label()->geometry();
        return {label()->form()->mapToGlobal(box.topLeft()), box.size()};
    }

    QAccessible::Role role() const override
    {
        return label()->isClickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !label()->isVisible();
        state.disabled = !label()->isEnabled();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return label()->accessibleName().isEmpty() ? label()->caption() : label()->accessibleName();
        case QAccessible::Description:
            return label()->accessibleDescription();
        default:
            return {};
        }
    }

    QStringList actionNames() const override
    {
        return label()->isClickable() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && label()->isClickable())
            label()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    Label *label() const { return static_cast<Label *>(object()); }
};

// A form's accessible children, in the order they were created: its labels
// and those of its children that are widgets but no windows.
QObjectList formControls(const Form *form)
{
    QObjectList controls;
    for (QObject *child : form->children()) {
        if (qobject_cast<Label *>(child) || (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow()))
            controls.append(child);
    }
    return controls;
}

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
// readers read as a nameless filler. Its children are its labels and its
// child widgets, in the order they were created.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(Form *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    int childCount() const override { return int(controls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QObjectList all = controls();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(controls().indexOf(child->object())) : -1;
    }

    // The uppermost visible child at the point: the widgets lie over the
    // labels, and each over those created before it.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QObjectList all = controls();
        for (const bool widgets : {true, false}) {
            for (auto it = all.crbegin(); it != all.crend(); ++it) {
                if ((*it)->isWidgetType() != widgets)
                    continue;
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(*it);
                if (iface && !iface->state().invisible && iface->rect().contains(x, y))
                    return iface;
            }
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->windowTitle() : name;
        }
        return QAccessibleWidget::text(t);
    }

private:
    QObjectList controls() const { return formControls(static_cast<const Form *>(widget())); }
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
