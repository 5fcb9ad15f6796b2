#pragma once
#include "installer/setup/work/ThreadExecutor.h"

// Carries an uninstall plan out: what had no predecessor removed, saved
// files restored and their backups removed, registry entries removed,
// modules unregistered while they are still on disk, then the installed
// files and the folders left empty.
class ThreadUninstaller : public ThreadExecutor {
    Q_OBJECT
public:
    using ThreadExecutor::ThreadExecutor;

protected:
    bool executeWork() override;
};
