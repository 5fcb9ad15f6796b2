#include "DrawkitFixtures.h"

#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <filesystem>

namespace kelto::drawkit::test {

std::string fixturePath(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/" + name;
}

std::string sharedDwgPath(const std::string& name)
{
    for (std::filesystem::path folder = kelto::testing::sourceDir(); folder.has_relative_path();
         folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder.parent_path() / "shared/fixtures/dwg" / name;
        if (std::filesystem::exists(candidate))
            return candidate.string();
    }
    return {};
}

std::string readBytes(const std::string& path)
{
    return kelto::testing::readFile(path);
}

} // namespace kelto::drawkit::test
