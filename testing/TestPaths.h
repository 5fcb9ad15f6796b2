#pragma once
#include <string>

namespace kelto::testing {

// Folders that ctest hands to every test through the environment.
std::string stageDir();   // the staged installed tree (cmake --install)
std::string sourceDir();  // the repository
std::string buildDir();   // the build folder (programs that are built, not installed)

} // namespace kelto::testing
