#pragma once
#include <string>

// What Draftlink tells the client about itself (command 9): the CAD
// program's name and the plug-in file's own version. Process-wide, made on
// first use; AutoCAD's main thread only.
class CadAppContext {
public:
    static CadAppContext& instance();

    std::string softName;
    std::string softVersion;

    // The FileVersion of the plug-in's own module file; empty when it
    // carries none.
    static std::string getHostFileVersion();
};
