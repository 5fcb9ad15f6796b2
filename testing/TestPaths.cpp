#include "testing/TestPaths.h"

#include <cstdlib>

namespace kelto::testing {
namespace {

// The environment names the folders; ctest cannot hand a discovered test more
// than one variable, so the folders of the build this was compiled in stand in.
std::string fromEnvironment(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    return value && *value ? value : builtIn;
}

} // namespace

std::string stageDir() { return fromEnvironment("KELTO_STAGE_DIR", KELTO_BUILT_STAGE_DIR); }
std::string sourceDir() { return fromEnvironment("KELTO_SOURCE_DIR", KELTO_BUILT_SOURCE_DIR); }
std::string buildDir() { return fromEnvironment("KELTO_BUILD_DIR", KELTO_BUILT_BUILD_DIR); }

} // namespace kelto::testing
