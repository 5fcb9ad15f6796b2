#pragma once
#include <string>

// The parts of a model's path as the add-in uses them. Paths split at their
// last "\" or "/"; the type comes from the last six characters.
namespace SwModelPath {

// 1 part ("SLDPRT"), 2 assembly ("SLDASM"), 3 drawing ("SLDDRW"), from the
// last six characters without regard to case; 0 for anything else.
int typeOf(const std::string& path);
// Everything up to and including the last separator; empty without one.
std::string folderOf(const std::string& path);
// The file name up to its last full stop; empty when it holds none.
std::string nameOf(const std::string& path);

} // namespace SwModelPath
