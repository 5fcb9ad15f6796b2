/*
 * Runs one uninstall plan as a chain of phases that stops at the first failure, then reports the
 * outcome together with the files that were left alone.
 */
#include "installer/setup/work/ThreadUninstaller.h"

#include "installer/setup/files/QToolkit.h"

// The uninstall entries go last, and only when nothing stayed: while they
// are there, the next start offers the removal again.
bool ThreadUninstaller::executeWork()
{
    const InstallWorkContent& work = *m_apWork;
    beginPlan(tr("Installing CAD component information..."));
    // A non-empty m_lstStayed makes the result false even when each phase before it succeeded;
    // beginPlan emptied it, so it speaks of this plan only.
    const bool done = execDeleteSteps(work.m_lstFiles2, work.m_lstDirs2)
        && execCopySteps(work.m_lstFiles3, work.m_lstDirs3, &QToolkit::restoreCopy) && execDeleteSteps(work.m_lstFiles4, work.m_lstDirs4)
        && execRegistryUninstall(work) && execUnregisterDlls(work.m_lstDlls)
        && execDeleteSteps(work.m_lstFiles1, work.m_lstDirs1) && m_lstStayed.isEmpty()
        && execRemoveUninstallEntries(work.m_lstUninstallEntries);
    // Named on success as well: a changed file does not by itself make the uninstall fail.
    if (!work.m_lstChangedTargets.isEmpty())
        noteFailure(tr("These files changed after the installation and were left as they are:") + QLatin1Char('\n')
                    + work.m_lstChangedTargets.join(QLatin1Char('\n')));
    showFinalStatus(done ? tr("The components you selected have been uninstalled")
                         : tr("The component you selected failed to uninstall"));
    return done;
}
