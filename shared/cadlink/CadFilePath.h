#pragma once
#include <string>

class CadNode;

// A drawing's or model's path as both plug-ins hand it to the client in a
// node's fields: "CAD_fullpath" the path as the CAD program gives it,
// "CAD_path" its folder and "CAD_name" its file name without the extension.
// Paths split at their last "\" or "/", whichever comes last, so that
// Windows paths and ours read alike.
namespace CadFilePath {

// Everything up to and including the last separator; empty without one.
std::string folderOf(const std::string& path);
// The file name up to its last full stop; empty when it holds none.
std::string nameOf(const std::string& path);
// Sets the three file fields of `node` from `path`.
void setFileFields(CadNode& node, const std::string& path);

} // namespace CadFilePath
