#include "testing/TestPaths.h"

#include <cstdlib>
#include <stdexcept>

namespace kelto::testing {
namespace {

std::string required(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set; run the test through ctest");
    return value;
}

} // namespace

std::string stageDir() { return required("KELTO_STAGE_DIR"); }
std::string sourceDir() { return required("KELTO_SOURCE_DIR"); }
std::string buildDir() { return required("KELTO_BUILD_DIR"); }

} // namespace kelto::testing
