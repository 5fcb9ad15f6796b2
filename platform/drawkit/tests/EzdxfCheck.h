#pragma once
#include <string>
#include <vector>

namespace kelto::drawkit::test {

// Runs the committed checker script with Debian's Python and ezdxf and
// returns what it printed (one line per finding; empty when all is well).
std::string ezdxfCheck(const std::vector<std::string>& arguments);

} // namespace kelto::drawkit::test
