#pragma once

// The mouse on a label as QTest puts it on a widget: a label is drawn by its
// form, which takes the mouse for it, so each action goes to the form at a
// point of the label, given in the label's own coordinates (its centre
// when none is given).

#include "window/forms/form.h"
#include "window/forms/label.h"

#include <QTest>

namespace labelmouse {

inline QPoint onForm(const forms::Label *label, QPoint position = QPoint())
{
    return label->geometry().topLeft() + (position.isNull() ? label->rect().center() : position);
}

inline void click(const forms::Label *label, Qt::MouseButton button = Qt::LeftButton, QPoint position = QPoint())
{
    QTest::mouseClick(label->form(), button, {}, onForm(label, position));
}

inline void press(const forms::Label *label, Qt::MouseButton button, QPoint position = QPoint())
{
    QTest::mousePress(label->form(), button, {}, onForm(label, position));
}

inline void move(const forms::Label *label, QPoint position)
{
    QTest::mouseMove(label->form(), onForm(label, position));
}

inline void release(const forms::Label *label, Qt::MouseButton button, QPoint position = QPoint())
{
    QTest::mouseRelease(label->form(), button, {}, onForm(label, position));
}

} // namespace labelmouse
