#pragma once
#include <string>

namespace kelto::drawkit::test {

// Paths of the committed test drawings and scripts.
std::string fixturePath(const std::string& name);
std::string readBytes(const std::string& path);
// A real binary DWG drawing of the workplace's shared test data, which sits
// in a "shared" folder beside the repository or beside one of its parents
// (a work tree may be nested); empty when there is none.
std::string sharedDwgPath(const std::string& name);

} // namespace kelto::drawkit::test
