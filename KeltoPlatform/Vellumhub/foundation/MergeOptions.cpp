/*
 * Settles which of two differing units stays: unequal origins decide alone, and the switches count
 * only between equal ones.
 */
#include "foundation/MergeOptions.h"

#include "foundation/CBasePropertyUnit.h"

bool MergeOptions::incomingWins(const CBasePropertyUnit& present, const CBasePropertyUnit& incoming) const
{
    if (present.origin() != incoming.origin())
        return incoming.origin() > present.origin();
    if (mineWins)
        return emptyNeverWins && present.isEmpty() && !incoming.isEmpty();
    // Incoming normally wins here; only an empty value facing a filled one can be held back.
    return !(emptyNeverWins && incoming.isEmpty() && !present.isEmpty());
}
