#pragma once

#include "control.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace forms {

// A borderless box that can hold its window's keyboard input: the window's
// key catchers. passKeyboardInput() below decides which box holds it.
//
// Every character that a key press carries is a key press of its own, for
// the box that holds the input when the character comes: its handler gets
// the character's Latin-1 code and sets it to 0 to consume the key.
// Characters outside Latin-1 arrive as "?", which is what Latin-1 makes of
// them; a key that carries no text (Shift, arrows, function keys) is none.
class PictureBox : public Control
{
    Q_OBJECT

public:
    using KeyPressHandler = std::function<void(qint16 &koodi)>;

    explicit PictureBox(QWidget *parent);
    ~PictureBox() override;

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    // The handler of the box's key press event, set by the window's bindings.
    void setKeyPressHandler(KeyPressHandler handler) { m_keyPress = std::move(handler); }

    // For tests: the handler set last.
    const KeyPressHandler &keyPressHandler() const { return m_keyPress; }
    // For tests: whether this box holds the window's keyboard input.
    bool holdsInput() const;

Q_SIGNALS:
    // The box has been enabled or disabled, told while it holds no input:
    // once enabled, before it may take the input; once disabled, after it
    // has passed it on, as the rules below say.
    void enabledChanged(bool enabled);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend void passKeyboardInput(QWidget *window, QWidget *from);

    KeyPressHandler m_keyPress;
    // The boxes of the window that this box was created in, in the order
    // they were created, shared by them all: the input passes along it on
    // every strike, where the window's whole focus chain would be every
    // label of the window as well.
    std::shared_ptr<QList<PictureBox *>> m_windowBoxes;
    QColor m_backColor = Qt::black;
};

// Gives the keyboard input of window to the box that the rules say must hold
// it, after the box `from` has been enabled or disabled, or with `from` the
// window itself when it opens. The rules:
//  1. Only an enabled picture box holds the input, and at most one does.
//  2. The holder keeps it while it stays enabled: enabling another box never
//     takes it.
//  3. When the holder is disabled, the input passes to the next enabled box
//     after it in the tab order, round to the first, or else to the window
//     itself, which takes it as a key that no box caught: so a screen reader
//     always finds something of the window holding the input.
//  4. While no box holds it, the first box to be enabled takes it. When the
//     window opens, the first enabled box in the tab order takes it, also
//     from a box that the input passed to while the window was built.
//  5. Nothing else moves it. The boxes accept no focus from Qt (no tab or
//     click focus), so Qt only drops the input from a box it disables, and
//     this function passes it on; Tab is a key press like any other, and a
//     click leaves the input where it is.
// The tab order is the order in which the window's boxes were created; a
// box stays in the window it was created in.
void passKeyboardInput(QWidget *window, QWidget *from);

} // namespace forms
