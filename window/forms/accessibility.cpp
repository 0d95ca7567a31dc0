#include "accessibility.h"

#include "label.h"
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace forms {

namespace {

// A label reads as its caption, unless someone gave it a name of its own.
class AccessibleLabel : public QAccessibleWidget
{
public:
    explicit AccessibleLabel(Label *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<const Label *>(widget())->caption() : name;
        }
        return QAccessibleWidget::text(t);
    }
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

QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(Label::staticMetaObject.className()))
        return new AccessibleLabel(static_cast<Label *>(object));
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className()))
        return new AccessibleKeyCatcher(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleInterface);
}

void captionChanged(QWidget *label)
{
    // Sending builds the label's interface, so only when someone listens.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace forms
