#pragma once

#include "label.h"

#include <QList>
#include <QObject>

namespace forms {

// Labels indexed from 0 that share one click event, which carries the
// index of the element clicked.
class LabelArray : public QObject
{
    Q_OBJECT

public:
    // Creates count labels of form, in index order.
    LabelArray(Form *form, qint16 count);

    qint16 count() const { return qint16(m_labels.size()); }
    Label *operator[](qint16 index) const { return m_labels.at(index); }
    QList<Label *>::const_iterator begin() const { return m_labels.cbegin(); }
    QList<Label *>::const_iterator end() const { return m_labels.cend(); }

Q_SIGNALS:
    void clicked(qint16 index);

private:
    QList<Label *> m_labels;
};

} // namespace forms
