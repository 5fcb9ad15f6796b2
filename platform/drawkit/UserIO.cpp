/*
 * Returns a distance unchanged unless the request's option bits forbid it, in which case
 * InvalidInput is thrown.
 */
#include "platform/drawkit/UserIO.h"

#include "platform/drawkit/InputOptions.h"
#include "platform/drawkit/KitError.h"

namespace kelto::drawkit {

double UserIO::admittedDistance(double distance, int options)
{
    // Zero passes even with the bit set, and without the bit -5 passes too.
    if ((options & InputOptions::kNonNegative) != 0 && distance < 0.0)
        throw KitError(KitErrorCode::InvalidInput, "The distance must not be negative.");
    return distance;
}

} // namespace kelto::drawkit
