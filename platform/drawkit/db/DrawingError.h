#pragma once
#include <string>

namespace kelto::drawkit {

// Why a drawing could not be read or written. `line` is the 1-based line of
// the file where reading stopped, 0 when the fault is not tied to a line.
struct DrawingError {
    std::string message;
    long line = 0;
};

} // namespace kelto::drawkit
