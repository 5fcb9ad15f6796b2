#pragma once
#include <string>

namespace kelto::testing {

// Folders of the build the test was compiled in; KELTO_STAGE_DIR,
// KELTO_SOURCE_DIR and KELTO_BUILD_DIR in the environment override them.
std::string stageDir();   // the staged installed tree (cmake --install)
std::string sourceDir();  // the repository
std::string buildDir();   // the build folder (programs that are built, not installed)

// Copies the staged tree's "common" folder (the installed programs with
// their skins and settings) into `folder`, without the program's "Log"
// folder, so that a run's logs and crash dumps are its own. The reason when
// it fails, else empty.
std::string copyStagedPrograms(const std::string& folder);

} // namespace kelto::testing
