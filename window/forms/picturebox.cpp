#include "picturebox.h"

#include "accessibleevents.h"
#include "text.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace forms {

namespace {

// The picture box that holds the keyboard input of window, or none.
PictureBox *inputHolder(const QWidget *window)
{
    return qobject_cast<PictureBox *>(window->focusWidget());
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : Control(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The input passes only by passKeyboardInput(), never by Qt's focus moves.
    setFocusPolicy(Qt::NoFocus);
    for (const PictureBox *other : window()->findChildren<PictureBox *>()) {
        if (other != this && other->m_windowBoxes) {
            m_windowBoxes = other->m_windowBoxes;
            break;
        }
    }
    if (!m_windowBoxes)
        m_windowBoxes = std::make_shared<QList<PictureBox *>>();
    m_windowBoxes->append(this);
}

PictureBox::~PictureBox()
{
    m_windowBoxes->removeOne(this);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

bool PictureBox::holdsInput() const
{
    return inputHolder(window()) == this;
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab reach this handler too: no control of the window takes
    // tab focus, so Qt has nowhere to move the input. X11 sends Shift+Tab as
    // Backtab without text.
    const QString text = event->key() == Qt::Key_Backtab ? QStringLiteral("\t") : event->text();
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A hit on one character passes the input on before the next one comes.
    bool consumed = true;
    for (const char32_t character : text.toUcs4()) {
        PictureBox *holder = inputHolder(window());
        if (!holder)
            break;
        qint16 koodi = character <= 0xFF ? qint16(character) : unrepresentableCode;
        if (holder->m_keyPress)
            holder->m_keyPress(koodi);
        consumed = consumed && koodi == 0;
    }
    event->setAccepted(consumed);
}

void PictureBox::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::EnabledChange) {
        QWidget::changeEvent(event);
        return;
    }
    const bool enabled = isEnabled();
    if (enabled)
        Q_EMIT enabledChanged(true);
    passKeyboardInput(window(), this);
    // The catchers change hands on every strike, and a box looks the same
    // enabled or not: unlike QWidget, no repaint, only the word to screen
    // readers.
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent notice(this, changed);
    sendAccessibleEvent(&notice);
    if (!enabled)
        Q_EMIT enabledChanged(false);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_backColor);
}

// Qt asks this on Tab, and of a box it disables while it holds the input.
// No control of a form takes Qt's focus (rule 5), so there is nothing for
// Qt's search of the tab order to find: Tab goes on to keyPressEvent(), and
// the input of a disabled box to passKeyboardInput().
bool PictureBox::focusNextPrevChild(bool)
{
    return false;
}

void passKeyboardInput(QWidget *window, QWidget *from)
{
    const PictureBox *holder = inputHolder(window);
    if (from != window && holder && holder->isEnabled())
        return;
    // Along the tab order from the box, or from the first box of the window.
    const PictureBox *box = qobject_cast<PictureBox *>(from);
    if (!box)
        box = window->findChild<PictureBox *>();
    if (box) {
        const QList<PictureBox *> &boxes = *box->m_windowBoxes;
        const qsizetype start = std::max<qsizetype>(boxes.indexOf(from), 0);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            PictureBox *candidate = boxes[(start + i) % boxes.size()];
            if (candidate->isEnabled() && candidate->window() == window) {
                candidate->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    window->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
