/*
 * Splits a CAD file's path into folder and name and stores both, with the full path, in a node's
 * fields.
 */
#include "shared/cadlink/CadFilePath.h"

#include "shared/cadlink/CadNode.h"

namespace CadFilePath {

std::string folderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path)
{
    const std::string file = path.substr(folderOf(path).size());
    // Searched in the file name alone: "C:\v1.2\part.a.dwg" gives "part.a", and "C:\v1.2\part"
    // gives an empty text.
    const std::size_t stop = file.rfind('.');
    return stop == std::string::npos ? std::string() : file.substr(0, stop);
}

void setFileFields(CadNode& node, const std::string& path)
{
    node.fields["CAD_fullpath"] = path;
    node.fields["CAD_path"] = folderOf(path);
    node.fields["CAD_name"] = nameOf(path);
}

} // namespace CadFilePath
