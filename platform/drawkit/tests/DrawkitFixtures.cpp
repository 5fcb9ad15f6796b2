#include "DrawkitFixtures.h"

#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace kelto::drawkit::test {

std::string fixturePath(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/" + name;
}

std::string readBytes(const std::string& path)
{
    return kelto::testing::readFile(path);
}

} // namespace kelto::drawkit::test
