#pragma once
#include "installer/setup/ThreadExecutor.h"

// Carries an install plan out: plain copies, backups of what will be
// replaced, the old content of replaced folders removed, the new content
// copied, modules registered, registry written. The first failing phase ends
// the plan; nothing done is undone.
class ThreadInstaller : public ThreadExecutor {
    Q_OBJECT
public:
    using ThreadExecutor::ThreadExecutor;

protected:
    bool executeWork() override;
};
