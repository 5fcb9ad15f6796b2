#pragma once
#include <QString>

// What a manifest may name. A relative path is one leading "\" and one or
// more components separated by "\" or "/", none of them empty, ".", ".." or
// a drive ("C:"), without control characters: so no manifest names a file
// outside the install root. A group name becomes an INI section and part of
// its keys: it must not be empty or hold "=", "[", "]" or control characters.
namespace ManifestPath {

bool isSafeRelativePath(const QString& path);
// The path with every "\\" turned into "/", as it is joined to the install
// root or the server's root folder.
QString withSlashes(QString path);
bool isUsableGroupName(const QString& name);

} // namespace ManifestPath
