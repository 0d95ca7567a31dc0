#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

namespace forms {

class Form;

// An opaque label: its background fills the whole box, and its caption is
// drawn on one line from the top edge, cut at the box. It never takes the
// keyboard input. A left click (press and release inside) emits clicked().
//
// A label is no window of its own: its form draws it, hands it the clicks
// on its box and shows it to screen readers as one of its children. A
// window of many labels then costs Qt one widget, not one for each label.
// Its members are named as QWidget's, for what a label shares with one.
class Label : public QObject
{
    Q_OBJECT

public:
    explicit Label(Form *form);
    ~Label() override;

    Form *form() const;

    // The box, in the form's coordinates.
    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &box);
    void setGeometry(int x, int y, int width, int height) { setGeometry(QRect(x, y, width, height)); }
    // The box in the label's own coordinates, from (0, 0).
    QRect rect() const { return QRect(QPoint(), m_geometry.size()); }

    // A label is shown unless hidden, and visible while it is shown and its
    // form is too.
    bool isHidden() const { return m_hidden; }
    bool isVisible() const;
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // A label is enabled with its form.
    bool isEnabled() const;

    // The form's font, with what was set for the label on top of it.
    QFont font() const;
    void setFont(const QFont &font);
    bool hasOwnFont() const { return m_ownFont; }
    // The form's colours, for the desktop's ones and the border.
    QPalette palette() const;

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

    // The box inside the border, where the caption is drawn, in the label's
    // own coordinates.
    QRect captionRect() const;

    // What a screen reader reads: the caption unless a name is given, and a
    // description.
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString &name);
    QString accessibleDescription() const { return m_accessibleDescription; }
    void setAccessibleDescription(const QString &description);

    // Whether a click does anything: something listens to clicked().
    bool isClickable() const;
    // Clicks the label as the mouse would, for a screen reader's click:
    // only a label that is shown and enabled takes it.
    void click();

    // Draws the label with painter, which paints the form.
    void paint(QPainter &painter) const;

Q_SIGNALS:
    void clicked();

private:
    // Has the form draw the box again.
    void update() const;

    QRect m_geometry;
    QString m_caption;
    QColor m_foreColor;
    QColor m_backColor;
    QFont m_font;
    // The font resolved against the form's, kept while the form's is the
    // same: a font resolved anew would look up its face again at each paint.
    mutable QFont m_resolvedFont;
    mutable QFont m_resolvedAgainst;
    mutable bool m_fontResolved = false;
    QString m_accessibleName;
    QString m_accessibleDescription;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_border = false;
    bool m_hidden = false;
    bool m_ownFont = false;
};

} // namespace forms
