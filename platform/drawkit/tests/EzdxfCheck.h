#pragma once
#include <string>
#include <vector>

namespace kelto::drawkit::test {

// Runs the committed checker script with Debian's Python and ezdxf and
// returns what it printed (one line per finding; empty when all is well).
std::string ezdxfCheck(const std::vector<std::string>& arguments);
// What ezdxf's `command` ("compare", or "changes" with the header variables)
// finds changed from `before` to `after`, one line each, apart from
// attribute texts and their width factors: what writing a title block may
// change. Empty when nothing else changed.
std::string changesBesideAttributeTexts(const std::string& command, const std::string& before,
                                        const std::string& after);

} // namespace kelto::drawkit::test
