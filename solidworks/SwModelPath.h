#pragma once
#include <string>

// The type of a model by its path, from the last six characters; the path's
// folder and name are the plug-ins' common CadFilePath.
namespace SwModelPath {

// 1 part ("SLDPRT"), 2 assembly ("SLDASM"), 3 drawing ("SLDDRW"), from the
// last six characters without regard to case; 0 for anything else.
int typeOf(const std::string& path);

} // namespace SwModelPath
