#include "window/forms/picturebox.h"

#include "window/forms/text.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

namespace forms {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab focus only, so that Qt hands the input on along the tab order when
    // the holder is disabled; the mouse never moves it.
    setFocusPolicy(Qt::TabFocus);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

bool PictureBox::holdsInput() const
{
    return window()->focusWidget() == this;
}

bool PictureBox::event(QEvent *event)
{
    // Handled here, ahead of QWidget::event(), which would take Tab and
    // Shift+Tab to move the input between boxes.
    if (event->type() == QEvent::KeyPress) {
        deliverKey(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::deliverKey(QKeyEvent *event)
{
    // X11 sends Shift+Tab as Backtab without text.
    const QString text = event->key() == Qt::Key_Backtab ? QStringLiteral("\t") : event->text();
    if (text.isEmpty()) {
        event->ignore(); // Shift, arrows, function keys: no key press.
        return;
    }
    // Each character is a key press of its own, for the box that holds the
    // input when it comes: a hit on one character passes the input on.
    bool consumed = true;
    PictureBox *box = this;
    for (const char32_t character : text.toUcs4()) {
        if (!box)
            break; // no box holds the input any more
        qint16 koodi = character <= 0xFF ? qint16(character) : unrepresentableCode;
        Q_EMIT box->keyPress(koodi);
        consumed = consumed && koodi == 0;
        box = qobject_cast<PictureBox *>(window()->focusWidget());
    }
    event->setAccepted(consumed);
}

void PictureBox::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::EnabledChange) {
        QWidget::changeEvent(event);
        return;
    }
    if (isEnabled() && !window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    // The catchers change hands on every strike, and a box looks the same
    // enabled or not: unlike QWidget, no repaint, only the word to screen
    // readers.
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent notice(this, changed);
    QAccessible::updateAccessibility(&notice);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_backColor);
}

} // namespace forms
