#pragma once

// What the offscreen tests of the game window share: a fresh window for each
// test function, and the few things a test does and reads on it.

#include "window/frmkf.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace gamewindow {

// Opens a new window as the program does and waits until it is on the
// screen. In init(): QVERIFY(gamewindow::open(form)); in cleanup(): form.reset().
[[nodiscard]] inline bool open(std::unique_ptr<Frmkf> &form)
{
    form = std::make_unique<Frmkf>();
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
}

// The widget that a key press reaches: the one that holds the keyboard
// input, or the window itself while nothing does.
inline QWidget *keyReceiver(Frmkf &form)
{
    QWidget *holder = form.focusWidget();
    return holder ? holder : &form;
}

// A key carrying the character c, pressed and released on the widget that
// holds the input when it goes down.
inline void strike(Frmkf &form, char c)
{
    QTest::keyClick(keyReceiver(form), c);
}

// Seconds of the countdown, through the timer's tickNow(): like the real
// timer, it ticks only while it is enabled.
inline void tick(Frmkf &form, int count = 1)
{
    for (int i = 0; i < count; ++i)
        form.Timer1->tickNow();
}

// What the clock labels read, left to right.
inline QStringList clock(const Frmkf &form)
{
    return {form.Lblkello1->caption(), form.Lblkello2->caption(), form.Lblkaksari->caption(), form.Lblkello3->caption(),
            form.Lblkello4->caption()};
}

// How many of the 78 character keys of both rows are shown.
inline int rowKeysShown(const Frmkf &form)
{
    int shown = 0;
    for (const forms::LabelArray *row : {form.Label1, form.Label2}) {
        for (const forms::Label *label : *row)
            shown += label->isVisible();
    }
    return shown;
}

} // namespace gamewindow
