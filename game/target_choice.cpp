// Choosing the targets from the two rows of keys. A row's key becomes that
// row's target unless it is the other row's target already.

#include "window/frmkf.h"

#include "game/character_table.h"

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
