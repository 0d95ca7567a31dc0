#include "window/frmkf.h"

// The state every start begins from; the design's captions already show it.
void Frmkf::Form_Load()
{
    tens = startTens;
    ones = startOnes;
    points = 0;
    chosen = startChosen;
    chosen2 = startChosen2;
}
