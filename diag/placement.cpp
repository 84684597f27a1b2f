// Where the assertion dialog goes: centred on its owner, then pulled back so
// that it lies on the primary screen. Kept apart from the window code so the
// arithmetic can be checked on its own.
#include "diagcore.h"

POINT CenteredPosition(const RECT &rcOwner, int cxDialog, int cyDialog, int cxScreen, int cyScreen)
{
    int cxOwner = rcOwner.right - rcOwner.left;
    int cyOwner = rcOwner.bottom - rcOwner.top;
    POINT pt;
    pt.x = rcOwner.left + (cxOwner - cxDialog) / 2;
    pt.y = rcOwner.top + (cyOwner - cyDialog) / 2;
    if (pt.x < 0)
        pt.x = 0;
    else if (pt.x + cxDialog > cxScreen)
        pt.x = cxScreen - cxDialog;
    if (pt.y < 0)
        pt.y = 0;
    else if (pt.y + cyDialog > cyScreen)
        pt.y = cyScreen - cyDialog;
    return pt;
}
