#pragma once
#include <string>

namespace kelto::drawkit::test {

// Paths of the committed test drawings and scripts.
std::string fixturePath(const std::string& name);
std::string readBytes(const std::string& path);

} // namespace kelto::drawkit::test
