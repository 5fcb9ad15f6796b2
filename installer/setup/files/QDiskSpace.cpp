/*
 * Measures the file system for a folder that may not exist yet, by climbing to an ancestor that
 * does.
 */
#include "installer/setup/files/QDiskSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

constexpr double kBytesPerMb = 1024.0 * 1024.0;

QString nearestExistingFolder(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    // With only "/opt" present, "/opt/a/b" goes to "/opt/a" and then "/opt"; the root test ends
    // the climb where nothing exists.
    while (!QFileInfo::exists(folder) && !QDir(folder).isRoot())
        folder = QFileInfo(folder).path();
    return folder;
}

} // namespace

bool QDiskSpace::query(const QString& folder, double& totalMb, double& freeMb)
{
    totalMb = -1.0;
    freeMb = -1.0;
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    const QStorageInfo storage(nearestExistingFolder(folder));
    if (!storage.isValid() || !storage.isReady())
        return false;
    totalMb = static_cast<double>(storage.bytesTotal()) / kBytesPerMb;
    freeMb = static_cast<double>(storage.bytesFree()) / kBytesPerMb;
    return true;
}
