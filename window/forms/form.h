#pragma once

#include <QColor>
#include <QWidget>

namespace forms {

// A top-level window built from a design: its controls are created in the
// constructor of the subclass, load() runs once before the window is first
// shown, and the window opens centred on the screen.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    // Loads the window, then shows it centred on its screen.
    void open();

    QColor backColor() const;
    void setBackColor(const QColor &color);

    // Sets the client area, in twips (15 to a logical pixel).
    void setClientSize(int widthTwips, int heightTwips);

    // The desktop's standard beep; beeped() lets a test hear it.
    void Beep();

Q_SIGNALS:
    void beeped();

protected:
    // The window's load event.
    virtual void load() = 0;

    bool event(QEvent *event) override;
};

// Twips to logical pixels.
constexpr int twips(int value)
{
    return value / 15;
}

} // namespace forms
