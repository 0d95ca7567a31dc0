// Compiled on its own by the test twips_refused, which expects the compiler
// to refuse it: 250 twips are 16 2/3 pixels, which no design may ask for.
#include "window/forms/twips.h"

int refusedWidth()
{
    return forms::twips(250);
}
