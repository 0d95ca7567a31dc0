#pragma once

#include <QWidget>

namespace forms {

// A borderless box that can hold the keyboard input. Every character that a
// key press carries reaches keyPress() of the box that holds the input at
// that moment, as its Latin-1 code, which a handler sets to 0 to consume it.
// Characters outside Latin-1 arrive as "?", which is what Latin-1 makes of
// them.
//
// The keyboard input passes between boxes by two rules: when the box that
// holds it is disabled, it goes to the next enabled box in the tab order (or
// nowhere); and a box that is enabled while no box holds it takes it.
// Tab, Shift+Tab and mouse clicks never move it: Tab is a key press like any
// other, with code 9.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    // Whether this box holds the window's keyboard input.
    bool holdsInput() const;

Q_SIGNALS:
    void keyPress(qint16 &koodi);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void deliverKey(QKeyEvent *event);

    QColor m_backColor = Qt::black;
};

} // namespace forms
