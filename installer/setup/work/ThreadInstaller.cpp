/*
 * Runs one install plan as a chain of phases and keeps m_rollback beside it, which is either
 * dropped on success or played back on failure.
 */
#include "installer/setup/work/ThreadInstaller.h"

#include "installer/setup/files/QToolkit.h"

ThreadInstaller::ThreadInstaller(InstallProgressSink* page, InstallWorkContentQueue* input)
    : ThreadExecutor(page, input)
{
    m_pRollback = &m_rollback;
}

bool ThreadInstaller::executeWork()
{
    const InstallWorkContent& work = *m_apWork;
    beginPlan(tr("Start installing Kelto component information..."));
    // The chain ends at the first phase that returns false. List 2 must be saved before list 3
    // deletes, or nothing would be left to save.
    const bool done = execCopySteps(work.m_lstFiles1, work.m_lstDirs1, &QToolkit::placeFile)
        && execCopySteps(work.m_lstFiles2, work.m_lstDirs2, &QToolkit::keepCopy)
        && execDeleteSteps(work.m_lstFiles3, work.m_lstDirs3)
        && execCopySteps(work.m_lstFiles4, work.m_lstDirs4, &QToolkit::placeFile) && execRegisterDlls(work.m_lstDlls)
        && execRegistryInstall(work);
    if (done) {
        // The same worker may take another plan; without this, a failure there would also take
        // back this finished one.
        m_rollback.clear();
        showFinalStatus(tr("The components you selected have been installed"));
        return true;
    }
    // The call does the taking back itself and returns its outcome as text.
    noteFailure(takenBackText());
    showFinalStatus(tr("The component you selected failed to install, please try to reinstall"));
    return false;
}

QString ThreadInstaller::takenBackText()
{
    showStatus(tr("Taking back what this installation changed..."));
    const QStringList left = m_rollback.takeBack();
    if (left.isEmpty())
        return tr("Everything this installation had changed has been taken back.");
    return tr("These changes could not be taken back:") + QLatin1Char('\n') + left.join(QLatin1Char('\n'));
}
