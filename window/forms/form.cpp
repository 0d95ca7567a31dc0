#include "window/forms/form.h"

#include "window/forms/accessibility.h"
#include "window/forms/fonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

namespace forms {

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setFont(defaultFont());
    setAutoFillBackground(true);
    installAccessibility();
}

void Form::open()
{
    load();
    // The input starts on the first box in the tab order that can hold it.
    if (!focusWidget())
        focusNextChild();
    const QRect screenArea = screen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screenArea));
    show();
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

void Form::setClientSize(int widthTwips, int heightTwips)
{
    resize(twips(widthTwips), twips(heightTwips));
}

void Form::Beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

bool Form::event(QEvent *event)
{
    // Tab and Shift+Tab never move the keyboard input between controls.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return QWidget::event(event);
}

} // namespace forms
