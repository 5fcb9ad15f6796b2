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

// The "FileVersion" text of a program or module file, read from the version
// record in the file without loading it, the way the Windows builds read
// their version resource: the first entry of "\VarFileInfo\Translation"
// gives language and code page as four lower-case hexadecimal digits each,
// which name the block "\StringFileInfo\<language><code page>\FileVersion".
// Empty when the file cannot be read, carries no record or a damaged one, or
// lacks the entry.
std::string moduleFileVersion(const std::string& file);

} // namespace kelto::win
