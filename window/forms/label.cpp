#include "label.h"

#include "accessibleevents.h"
#include "form.h"
#include "visibilitystate.h"

#include <QMetaMethod>
#include <QPainter>
#include <QTextLayout>
#include <qdrawutil.h>

namespace forms {

Label::Label(Form *form)
    : QObject(form)
{
    form->m_labels.append(this);
}

Label::~Label()
{
    // A form that is being destroyed has let go of its labels already.
    if (form()->m_labels.removeOne(this))
        update();
}

Form *Label::form() const
{
    return static_cast<Form *>(parent());
}

void Label::setGeometry(const QRect &box)
{
    if (box == m_geometry)
        return;
    update();
    m_geometry = box;
    update();
}

bool Label::isVisible() const
{
    return !m_hidden && form()->isVisible();
}

// A label shown or hidden while its form is not shown changes nothing that
// can be seen: it appears or not when the form does.
void Label::setVisible(bool visible)
{
    if (visible != m_hidden)
        return;
    m_hidden = !visible;
    if (!form()->isVisible())
        return;
    form()->update(m_geometry);
    visibilityChanged(this);
    sendAccessibleEvent(this, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

bool Label::isEnabled() const
{
    return form()->isEnabled();
}

QFont Label::font() const
{
    const QFont &formFont = form()->font();
    if (!m_ownFont)
        return formFont;
    if (!m_fontResolved || m_resolvedAgainst != formFont) {
        m_resolvedFont = m_font.resolve(formFont);
        m_resolvedAgainst = formFont;
        m_fontResolved = true;
    }
    return m_resolvedFont;
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    m_ownFont = true;
    m_fontResolved = false;
    update();
}

QPalette Label::palette() const
{
    return form()->palette();
}

void Label::setCaption(const QString &caption)
{
    // The same text again causes neither a repaint nor a second announcement.
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    // The caption is the label's accessible name.
    sendAccessibleEvent(this, QAccessible::NameChanged);
}

QColor Label::foreColor() const
{
    return m_foreColor.isValid() ? m_foreColor : palette().color(QPalette::ButtonText);
}

void Label::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

QColor Label::backColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
}

void Label::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void Label::setAlignment(Qt::Alignment horizontal)
{
    // Drops vertical flags, which would otherwise mix with the AlignTop that paintEvent() adds.
    m_alignment = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setBorder(bool single)
{
    m_border = single;
    update();
}

QRect Label::captionRect() const
{
    // With a border, a 100 x 20 box leaves 98 x 18 at (1, 1).
    return m_border ? rect().adjusted(1, 1, -1, -1) : rect();
}

void Label::setAccessibleName(const QString &name)
{
    if (name == m_accessibleName)
        return;
    m_accessibleName = name;
    sendAccessibleEvent(this, QAccessible::NameChanged);
}

void Label::setAccessibleDescription(const QString &description)
{
    if (description == m_accessibleDescription)
        return;
    m_accessibleDescription = description;
    sendAccessibleEvent(this, QAccessible::DescriptionChanged);
}

bool Label::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Label::clicked));
}

void Label::click()
{
    if (isVisible() && isEnabled())
        Q_EMIT clicked();
}

// Labels are drawn one after another with the form's one painter: each
// sets the place, clip and pen it draws with, where saving and restoring
// the painter's whole state would cost more than the drawing.
void Label::paint(QPainter &painter) const
{
    painter.setWorldTransform(QTransform::fromTranslate(m_geometry.x(), m_geometry.y()));
    painter.setClipping(false);
    painter.fillRect(rect(), backColor());
    if (m_border)
        qDrawShadePanel(&painter, rect(), palette(), /*sunken=*/true, /*lineWidth=*/1);
    if (m_caption.isEmpty())
        return;
    const QRect box = captionRect();
    painter.setClipRect(box);
    painter.setPen(foreColor());
    // One line from the top, laid out as QPainter::drawText() lays it out,
    // but in the label's own copy of its font: the painter's copy would be
    // new at every paint, and would look up its face again each time.
    QString text = m_caption;
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    QTextLayout layout(text, font(), form());
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(form()->layoutDirection());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    qreal left = box.left();
    if (m_alignment & Qt::AlignHCenter)
        left += (box.width() - line.horizontalAdvance()) / 2;
    else if (m_alignment & Qt::AlignRight)
        left += box.width() - line.horizontalAdvance();
    line.draw(&painter, QPointF(left, box.top()));
}

void Label::update() const
{
    if (!m_hidden)
        form()->update(m_geometry);
}

} // namespace forms
