#pragma once

#include "twips.h"

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace forms {

class Label;
class SystemBell;

// A top-level window built from a design: the subclass creates its controls
// in its constructor, load() runs once, before the window is first shown
// (by show() or any other way), and the window opens with its client area
// centred on the free area of the screen that holds the mouse pointer (the
// primary screen where the pointer is on none), with the keyboard input on
// its first enabled picture box. On Wayland, where a program has no say in
// where its window opens, the compositor places it.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void setVisible(bool visible) override;

    // The form's labels, in the order they were created: the form draws
    // each over those before it, and under its widgets, and a click goes to
    // the uppermost one shown under the pointer.
    const QList<Label *> &labels() const { return m_labels; }
    Label *labelAt(const QPoint &position) const;

    QColor backColor() const;
    void setBackColor(const QColor &color);

    // Sets the client area, in twips (15 to a logical pixel).
    void setClientSize(Twips width, Twips height);

    // The window's icon. A hidden window keeps it, and the window system
    // gets it right after the request to map the window: an icon in several
    // sizes is the largest request a window makes, and sent before the map
    // it holds the map back, while window managers take an icon at any time.
    void setIcon(const QIcon &icon);

    // The desktop's standard beep (SystemBell). Beeps asked for in a row sound one gap
    // apart, the first at once: a sound server that plays the X bell plays
    // bells that come together on top of each other, and five would be
    // heard as one. The pending ones sound after the caller has returned;
    // hiding the window (closing it) drops them.
    void beep();

    static constexpr int defaultBeepGap = 200; // ms
    int beepGap() const;
    // For tests: another gap; 0 sounds every beep as it is asked for.
    void setBeepGap(int gapMs);

Q_SIGNALS:
    // load() has run, before the window first shows.
    void loaded();
    // The window has opened: the desktop has made it the active window for
    // the first time, and Qt has told screen readers so.
    void opened();
    // A beep has sounded, at the moment it sounds.
    void beeped();
    // A key press has reached the window itself: no enabled picture box held
    // the input, or the key carried no character for the box that did.
    void keyNotCaught();

protected:
    // The window's load event.
    virtual void load() = 0;

    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class Label;

    void soundBeep();
    void beepGapOver();

    bool m_loaded = false;
    bool m_opened = false;
    QIcon m_iconToSend; // kept until the window is shown
    QTimer *m_beepGap;
    int m_beepGapMs = defaultBeepGap;
    QElapsedTimer m_sinceBeep; // from the last beep that sounded
    SystemBell *m_bell;
    int m_beepsPending = 0;
    QList<Label *> m_labels;
    QPointer<Label> m_pressedLabel; // pressed with the left button, until it is released
};

} // namespace forms
