#include "form.h"

#include "accessibility.h"
#include "fonts.h"
#include "picturebox.h"

#include <QApplication>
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

void Form::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        // Set first: a load handler that shows the window does not load it again.
        m_loaded = true;
        load();
        passKeyboardInput(this, this);
        const QRect screenArea = screen()->availableGeometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screenArea));
    }
    QWidget::setVisible(visible);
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

void Form::beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

} // namespace forms
