#pragma once
#include <string>

namespace kelto::win {

// Gives `reason` to a caller that asked for one (`error` may be null) and
// answers false, so that a failed step reads `return fail(error, "...")`.
inline bool fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace kelto::win
