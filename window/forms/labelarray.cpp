/*
 * Builds the labels and forwards their clicks with the index; parent owns them, so they can
 * outlive the array.
 */
#include "labelarray.h"

namespace forms {

LabelArray::LabelArray(QWidget *parent, qint16 count)
    : QObject(parent)
{
    m_labels.reserve(count);
    for (qint16 index = 0; index < count; ++index) {
        auto *label = new Label(parent);
        connect(label, &Label::clicked, this, [this, index] { Q_EMIT clicked(index); });
        m_labels.append(label);
    }
}

} // namespace forms
