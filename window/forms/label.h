#pragma once

#include "control.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace forms {

// An opaque label: its background fills the whole box, and its caption is
// drawn on one line from the top edge, cut at the box. It never takes the
// keyboard input. A left click (press and release inside) emits clicked().
class Label : public Control
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // An invalid colour means the desktop's button text or button face.
    QColor foreColor() const;
    void setForeColor(const QColor &color);
    QColor backColor() const;
    void setBackColor(const QColor &color);

    // Horizontal placement of the caption; it always starts at the top.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment horizontal);

    // A single thin sunken edge around the box.
    bool hasBorder() const { return m_border; }
    void setBorder(bool single);

    // The box inside the border, where the caption is drawn.
    QRect captionRect() const;

    // Whether a click does anything: something listens to clicked().
    bool isClickable() const;
    // Clicks the label as the mouse would, for a screen reader's click:
    // only a label that is shown and enabled takes it.
    void click();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QColor m_foreColor;
    QColor m_backColor;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_border = false;
    bool m_pressed = false;
};

} // namespace forms
