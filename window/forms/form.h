#pragma once

#include <QColor>
#include <QWidget>

namespace forms {

// A top-level window built from a design: the subclass creates its controls
// in its constructor, load() runs once, before the window is first shown
// (by show() or any other way), and the window opens centred on the screen
// with the keyboard input on its first enabled picture box.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

    QColor backColor() const;
    void setBackColor(const QColor &color);

    // Sets the client area, in twips (15 to a logical pixel).
    void setClientSize(int widthTwips, int heightTwips);

    // The desktop's standard beep.
    void beep();

Q_SIGNALS:
    // For tests: a beep has sounded.
    void beeped();

protected:
    // The window's load event.
    virtual void load() = 0;

private:
    bool m_loaded = false;
};

// Twips to logical pixels.
constexpr int twips(int value)
{
    return value / 15;
}

} // namespace forms
