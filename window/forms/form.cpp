#include "form.h"

#include "accessibility.h"
#include "fonts.h"
#include "label.h"
#include "picturebox.h"
#include "systembell.h"
#include "wayland.h"

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVarLengthArray>
#include <QVersionNumber>

#include <utility>

namespace forms {

namespace {

// Where a new window opens: on the screen the player is using, the one that
// holds the mouse pointer, as desktops place new windows.
// With one screen there is nothing to choose, and asking the display where
// the pointer is would hold the window back for a round trip.
QScreen *screenForNewWindow()
{
    if (QGuiApplication::screens().size() == 1)
        return QGuiApplication::primaryScreen();
    QScreen *pointed = QGuiApplication::screenAt(QCursor::pos());
    return pointed ? pointed : QGuiApplication::primaryScreen();
}

// Before Qt 6.8, Qt's Wayland platform asks the compositor to activate the
// focus window whenever the focus moves inside it, though the window is
// active already: the keyboard input passes between the picture boxes on
// every key that a handler takes, and each pass would send the compositor
// activation requests (xdg_activation). It makes that request from the one
// handler that it connects, in the application's own context, to the
// application's news of a focus move; no other part of Qt does so.
void stopActivationOnFocusMoves()
{
    if (onWayland() && QLibraryInfo::version() < QVersionNumber(6, 8))
        QObject::disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
}

} // namespace

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_beepGap(new QTimer(this))
    , m_bell(new SystemBell(this))
{
    m_beepGap->setSingleShot(true);
    m_beepGap->setTimerType(Qt::PreciseTimer);
    connect(m_beepGap, &QTimer::timeout, this, &Form::beepGapOver);
    setFont(defaultFont());
    // paintEvent() fills the background itself, with the painter that draws
    // the labels, where Qt would begin a painter of its own to fill it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibility();
}

// The labels go first, while the form they ask for their font and colours
// is whole; the rest of its children go with QWidget.
Form::~Form()
{
    while (!m_labels.isEmpty())
        delete m_labels.takeLast();
}

void Form::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        // Set first: a load handler that shows the window does not load it again.
        m_loaded = true;
        stopActivationOnFocusMoves();
        load();
        Q_EMIT loaded();
        passKeyboardInput(this, this);
        // The geometry is the client area's: the window manager puts the
        // frame around it. A Wayland compositor places every new window
        // itself, and Qt learns the pointer's place only once it is over
        // one of the program's windows. A platform with no screen has
        // nowhere to centre the window.
        if (QScreen *target = onWayland() ? nullptr : screenForNewWindow()) {
            setScreen(target);
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), target->availableGeometry()));
        }
    }
    if (!visible) {
        m_beepGap->stop();
        m_beepsPending = 0;
    }
    QWidget::setVisible(visible);
    if (visible && !m_iconToSend.isNull()) {
        setWindowIcon(m_iconToSend);
        m_iconToSend = QIcon();
    }
}

void Form::setIcon(const QIcon &icon)
{
    if (isVisible())
        setWindowIcon(icon);
    else
        m_iconToSend = icon;
}

void Form::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_opened) {
        m_opened = true;
        // Queued: after Qt's own news of the activation and of the box that
        // holds the input, which a screen reader would say over anything
        // said at once.
        QMetaObject::invokeMethod(this, &Form::opened, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyNotCaught();
    QWidget::keyPressEvent(event);
}

void Form::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    const bool oneBox = event->region().rectCount() <= 1;
    QVarLengthArray<const Label *, 8> drawn;
    bool underALabel = false;
    for (const Label *label : std::as_const(m_labels)) {
        if (label->isHidden())
            continue;
        const QRect box = label->geometry();
        if (!dirty.intersects(box) || (!oneBox && !event->region().intersects(box)))
            continue;
        drawn.append(label);
        // A label's own update is its box: the background there would be
        // drawn over at once.
        underALabel = underALabel || (oneBox && box.contains(dirty));
    }
    QPainter painter(this);
    if (!underALabel)
        painter.fillRect(dirty, backColor());
    for (const Label *label : std::as_const(drawn))
        label->paint(painter);
}

Label *Form::labelAt(const QPoint &position) const
{
    for (auto it = m_labels.crbegin(); it != m_labels.crend(); ++it) {
        if (!(*it)->isHidden() && (*it)->geometry().contains(position))
            return *it;
    }
    return nullptr;
}

// A left click on a label is a press and a release on it: Qt hands the
// form the release of a press it took wherever the pointer is let go.
void Form::mousePressEvent(QMouseEvent *event)
{
    Label *label = event->button() == Qt::LeftButton ? labelAt(event->position().toPoint()) : nullptr;
    if (!label) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedLabel = label;
    event->accept();
}

void Form::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedLabel) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Label *pressed = std::exchange(m_pressedLabel, nullptr);
    event->accept();
    if (!pressed->isHidden() && pressed->geometry().contains(event->position().toPoint()))
        Q_EMIT pressed->clicked();
}

QColor Form::backColor() const
{
    return palette().color(QPalette::Window);
}

void Form::setBackColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
}

void Form::setClientSize(Twips width, Twips height)
{
    resize(twips(width), twips(height));
}

void Form::beep()
{
    if (m_beepGap->isActive())
        ++m_beepsPending;
    else
        soundBeep();
}

int Form::beepGap() const
{
    return m_beepGapMs;
}

void Form::setBeepGap(int gapMs)
{
    m_beepGapMs = gapMs;
}

void Form::soundBeep()
{
    m_bell->ring();
    if (m_beepGapMs > 0) {
        m_sinceBeep.start();
        m_beepGap->start(m_beepGapMs);
    }
    Q_EMIT beeped();
}

void Form::beepGapOver()
{
    // Windows counts its timers in ticks of its clock, and one may fire up
    // to a tick early: the gap waits out what is left of it.
    const qint64 leftNs = qint64(m_beepGapMs) * 1'000'000 - m_sinceBeep.nsecsElapsed();
    if (leftNs > 0) {
        m_beepGap->start(int((leftNs + 999'999) / 1'000'000));
        return;
    }
    if (m_beepsPending == 0)
        return;
    --m_beepsPending;
    soundBeep();
}

} // namespace forms
