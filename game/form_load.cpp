#include "window/frmkf.h"

// The state every start begins from; the design's captions already show it.
void Frmkf::Form_Load()
{
    tens = 1;
    ones = 5;
    points = 0;
    chosen = 83;  // "S"
    chosen2 = 84; // "T"
}
