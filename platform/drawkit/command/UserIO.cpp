/*
 * Checks a distance against the request's options: a negative one is refused only under
 * kNonNegative, and zero passes.
 */
#include "platform/drawkit/command/UserIO.h"

#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/db/KitError.h"

namespace kelto::drawkit {

double UserIO::admittedDistance(double distance, int options)
{
    if ((options & InputOptions::kNonNegative) != 0 && distance < 0.0)
        throw KitError(KitErrorCode::InvalidInput, "The distance must not be negative.");
    return distance;
}

} // namespace kelto::drawkit
