/*
 * Finds the committed drawings in the source tree and copies them to where a test may change them,
 * replacing an existing target; a failing copy throws.
 */
#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"

#include "testing/TestPaths.h"

#include <filesystem>

namespace draftlink::test {

std::string fixturePath(const std::string& name)
{
    return kelto::testing::sourceDir() + "/KeltoPlatform/Draftlink/tests/fixtures/" + name;
}

void copyFixture(const std::string& name, const std::string& target)
{
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(fixturePath(name), target, std::filesystem::copy_options::overwrite_existing);
}

} // namespace draftlink::test
