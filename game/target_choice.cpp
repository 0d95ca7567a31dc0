// Choosing the targets from the two rows of keys. A row's key becomes that
// row's target unless it is the other row's target already.
//
// Each handler tests all 39 indexes in turn instead of looking the clicked
// one up, and then enables the window and both catchers, which are enabled
// already whenever a row can be clicked. Both give the same outcome as the
// shorter form; they stay so that the handlers keep their steps as they are.

#include "window/frmkf.h"

#include "window/character_table.h"

void Frmkf::Label1_Click(qint16 Index)
{
    for (qint16 k = 0; k < characterCount; ++k) {
        if (Index == k && chosen2 != characterCode(k)) {
            chosen = characterCode(k);
            Lblchosen->setCaption(characterText(k));
        }
    }
    setEnabled(true);
    Pic1->setEnabled(true);
    Pic2->setEnabled(true);
}

void Frmkf::Label2_Click(qint16 Index)
{
    for (qint16 k = 0; k < characterCount; ++k) {
        if (Index == k && chosen != characterCode(k)) {
            chosen2 = characterCode(k);
            Lblchosen2->setCaption(characterText(k));
        }
    }
    setEnabled(true);
    Pic1->setEnabled(true);
    Pic2->setEnabled(true);
}
