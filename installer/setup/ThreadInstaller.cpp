/*
 * Carries out the plan's lists in a fixed order and shows how it ended.
 */
#include "installer/setup/ThreadInstaller.h"

bool ThreadInstaller::executeWork()
{
    const InstallWorkContent& work = *m_apWork;
    beginPlan(tr("Start installing Kelto component information..."));
    // The registry comes last: if a copy, a removal or a module registration fails, this run
    // records no component there.
    const bool done = execCopySteps(work.m_lstFiles1, work.m_lstDirs1)
        && execCopySteps(work.m_lstFiles2, work.m_lstDirs2) && execDeleteSteps(work.m_lstFiles3, work.m_lstDirs3)
        && execCopySteps(work.m_lstFiles4, work.m_lstDirs4) && execRegisterDlls(work.m_lstDlls)
        && execRegistryInstall(work);
    showFinalStatus(done ? tr("The components you selected have been installed")
                         : tr("The component you selected failed to install, please try to reinstall"));
    return done;
}
