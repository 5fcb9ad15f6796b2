#pragma once
#include <QString>

// The size and free space of the file system that would hold a folder.
class QDiskSpace {
public:
    // In MiB, the free space being what all users may use, asked of the
    // folder's nearest existing ancestor. False with both -1 for a relative
    // path or a file system that cannot be asked.
    static bool query(const QString& folder, double& totalMb, double& freeMb);
};
