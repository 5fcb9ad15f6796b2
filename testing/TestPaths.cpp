#include "testing/TestPaths.h"

#include <cstdlib>
#include <filesystem>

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

std::string copyStagedPrograms(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::copy(stageDir() + "/common", folder + "/common", fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 error);
    if (!error)
        fs::remove_all(folder + "/common/platform/bin/Log", error);
    return error ? error.message() : std::string();
}

} // namespace kelto::testing
