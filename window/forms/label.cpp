/*
 * Keeps a label's look in fields that the setters change, each asking for a repaint, and
 * paintEvent() draws background, edge and caption from them, in that order. A colour never set is
 * looked up in the palette at each read, so it follows palette changes. A mouse click is a press
 * and a release joined by m_pressed, while click() emits the same signal without them.
 */
#include "label.h"

#include "accessibleevents.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <utility>

namespace forms {

Label::Label(QWidget *parent)
    : Control(parent)
{
    // paintEvent() covers every pixel, so Qt need not clear the box first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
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

bool Label::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Label::clicked));
}

void Label::click()
{
    if (isVisible() && isEnabled())
        Q_EMIT clicked();
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backColor());
    if (m_border)
        qDrawShadePanel(&painter, rect(), palette(), /*sunken=*/true, /*lineWidth=*/1);
    if (m_caption.isEmpty())
        return;
    const QRect box = captionRect();
    painter.setClipRect(box);
    painter.setPen(foreColor());
    painter.drawText(box, int(m_alignment | Qt::AlignTop | Qt::TextSingleLine), m_caption);
}

void Label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared wherever the release falls, so a press dragged out of the box cannot count towards a
    // later release.
    const bool wasPressed = std::exchange(m_pressed, false);
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace forms
