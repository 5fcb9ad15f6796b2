#pragma once
#include <string>

namespace kelto::win {

// What the Windows programs kept in their version resource, set at build time
// from the project version.
struct VersionInfo {
    std::string productName;
    std::string programName;  // the running program's file name
    std::string version;      // "major.minor.patch"
    int major = 0;
    int minor = 0;
    int patch = 0;
};

VersionInfo programVersion();

} // namespace kelto::win
