#pragma once
#include <QString>

class FileManifest;

// The local manifest and the copy of the server's, loaded together by the
// runs that compare them (update and upload).
namespace ManifestPair {

// Loads both, telling the administrator in a box which one is missing or
// does not load; false then.
bool load(const QString& localPath, FileManifest& local, const QString& remoteCopy, FileManifest& remote);

} // namespace ManifestPair
