#include "labelarray.h"

#include "form.h"

namespace forms {

LabelArray::LabelArray(Form *form, qint16 count)
    : QObject(form)
{
    m_labels.reserve(count);
    for (qint16 index = 0; index < count; ++index) {
        auto *label = new Label(form);
        connect(label, &Label::clicked, this, [this, index] { Q_EMIT clicked(index); });
        m_labels.append(label);
    }
}

} // namespace forms
