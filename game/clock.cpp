// The countdown of a game, its end, and "Continue". The clock counts ticks
// of Timer1 and never reads the time of day.
//
// The tick and "Continue" re-assert that the window and the catchers are
// shown and enabled, which they already are; the steps stay in their order,
// because the order of enabling the catchers decides which holds the input.

#include "window/frmkf.h"

#include "window/character_table.h"
#include "window/forms/text.h"

void Frmkf::Timer1_Timer()
{
    ones = qint16(ones - 1);
    if (ones == -1) {
        ones = 9;
        tens = qint16(tens - 1);
    }
    Lblkello3->setCaption(forms::numberText(tens));
    Lblkello4->setCaption(forms::numberText(ones));
    setVisible(true);
    setEnabled(true);
    Pic1->setVisible(true);
    Pic1->setEnabled(true);
    if (tens == 0 && ones == 0)
        peliloppu();
}

void Frmkf::peliloppu()
{
    Timer1->setEnabled(false);
    Pic1->setEnabled(false);
    Pic2->setEnabled(false);
    Lbljatka->setVisible(true);
    for (int count = 0; count < endBeeps; ++count)
        beep();
}

void Frmkf::Lbljatka_Click()
{
    Lbljatka->setVisible(false);
    Lblstart->setVisible(true);
    for (qint16 i = 0; i < characterCount; ++i) {
        (*Label1)[i]->setVisible(true);
        (*Label2)[i]->setVisible(true);
    }
    tens = startTens;
    ones = startOnes;
    points = 0;
    Lblkello3->setCaption(forms::numberText(tens));
    Lblkello4->setCaption(forms::numberText(ones));
    Lblpisteet->setCaption(forms::numberText(points));
    setVisible(true);
    setEnabled(true);
    Pic1->setVisible(true);
    Pic2->setVisible(true);
    Pic1->setEnabled(true);
    Pic2->setEnabled(true);
}
