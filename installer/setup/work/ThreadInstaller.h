#pragma once
#include "installer/setup/work/InstallRollback.h"
#include "installer/setup/work/ThreadExecutor.h"

// Carries an install plan out: plain copies, backups of what will be
// replaced, the old content of replaced folders removed, the new content
// copied, modules registered, registry written. The first failing phase ends
// the plan, and everything the plan changed until then is taken back, so a
// failed install leaves nothing that no uninstall could reach.
class ThreadInstaller : public ThreadExecutor {
    Q_OBJECT
public:
    ThreadInstaller(InstallProgressSink* page, InstallWorkContentQueue* input);

protected:
    bool executeWork() override;

private:
    // The final text of a failed plan, once its changes were taken back.
    QString takenBackText();

    InstallRollback m_rollback;
};
