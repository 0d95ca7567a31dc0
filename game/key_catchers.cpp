// The two key catchers and their hit checks. Pic1 takes the yellow target and
// Pic2 the orange one; each hit hands the keyboard input to the other catcher.
//
// Some steps re-assert what already holds: the window shown and enabled, a
// catcher shown (Pic2_KeyPress shows Pic1, not itself). They change nothing,
// and they stay so that every handler keeps its steps in their order: the
// order in which a check disables its own catcher and then enables the other
// is what passes the keyboard input.

#include "window/frmkf.h"

#include "window/character_table.h"
#include "window/forms/text.h"

#include <limits>

namespace {

// The score stops at the largest value it can hold instead of wrapping.
qint16 plusOne(qint16 points)
{
    return points < std::numeric_limits<qint16>::max() ? qint16(points + 1) : points;
}

} // namespace

void Frmkf::Pic1_KeyPress(qint16 &koodi)
{
    setVisible(true);
    Pic1->setVisible(true);
    keytext = forms::chr(koodi);
    koodi = forms::asc(forms::ucase(keytext));
    pressed = koodi;
    koodi = 0;
    keytext.clear();
    tarkistus1();
}

void Frmkf::Pic2_KeyPress(qint16 &koodi)
{
    setVisible(true);
    Pic1->setVisible(true);
    keytext = forms::chr(koodi);
    koodi = forms::asc(forms::ucase(keytext));
    pressed = koodi;
    koodi = 0;
    keytext.clear();
    tarkistus2();
}

void Frmkf::tarkistus1()
{
    if (!Timer1->isEnabled() && pressed == chosen)
        Timer1->setEnabled(true);
    if (pressed != chosen)
        return;
    for (qint16 i = 0; i < characterCount; ++i) {
        (*Label1)[i]->setVisible(false);
        (*Label2)[i]->setVisible(false);
    }
    Lblstart->setVisible(false);
    points = plusOne(points);
    Lblpisteet->setCaption(forms::numberText(points));
    Pic1->setEnabled(false);
    setVisible(true);
    setEnabled(true);
    Pic2->setVisible(true);
    Pic2->setEnabled(true);
}

void Frmkf::tarkistus2()
{
    if (!(Timer1->isEnabled() && pressed == chosen2))
        return;
    points = plusOne(points);
    Lblpisteet->setCaption(forms::numberText(points));
    Pic2->setEnabled(false);
    setVisible(true);
    setEnabled(true);
    Pic1->setVisible(true);
    Pic1->setEnabled(true);
}
