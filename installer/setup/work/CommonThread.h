#pragma once
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/InstallWorkContent.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class InstallProgressSink;
class InstallRollback;
class MyThread;

// A worker of an install or uninstall run, on a thread of its own, with the
// step functions that the executing workers carry their plans out with. Each
// step shows its status, acts, then advances the progress by its weight; a
// failing step leaves the progress where it was. With a rollback set, each
// step notes in it what it is about to change.
class CommonThread : public QObject {
    Q_OBJECT
public:
    enum State { Constructed = 0, StartRequested = 1, Running = 2, StopRequested = 4 };

    explicit CommonThread(InstallProgressSink* page);
    // Asks the work to stop and waits for the thread: a worker never goes
    // while its thread still uses it.
    ~CommonThread() override;

    // Runs doWork on a new thread; refused while the thread of an earlier start runs.
    bool start();
    void stop();
    // Waits until the thread of the last start has ended.
    void wait();

    int threadState() const { return m_nThreadState; }
    // Whether the thread of the last start still runs.
    bool isRunning() const;
    // The last status text; read it once the thread has ended.
    const QString& status() const { return m_szStatus; }

    virtual bool doWork() = 0;
    void markRunning() { m_nThreadState = Running; }

protected:
    // `copy` is the job of the phase: place, keep or restore.
    bool execCopySteps(const WeightedList<WorkFilePair>& files, const WeightedList<QString>& folders,
                       QToolkit::CopyJob copy);
    // Deletes the second path of each pair. A pair whose first path is one
    // that stayed in this run is passed over: the installation's copy of a
    // target, or the record of one, stays while the target stays. Pairs that
    // delete outside the installation's own copies go first for that reason.
    bool execDeleteSteps(const WeightedList<WorkFilePair>& files, const WeightedList<QString>& folders);
    bool execRegisterDlls(const WeightedList<QString>& dlls);
    // Registers one module; with a rollback, notes what the registration
    // changed in the registry store, even when it failed or was ended.
    bool registerDll(const QString& dll, QString* error);
    // A module that fails to unregister is noted in the failure detail and
    // the removal goes on: the files must go all the same.
    bool execUnregisterDlls(const WeightedList<QString>& dlls);
    bool execRegistryInstall(const InstallWorkContent& work);
    // Notes `path` in the rollback before it changes; false (failure noted)
    // when its content could not be kept.
    bool keepForRollback(const QString& path);
    // Removes everything the install wrote but the uninstall entries.
    bool execRegistryUninstall(const InstallWorkContent& work);
    bool execRemoveUninstallEntries(const WeightedList<UninstallEntry>& entries);

    // False, with the reason noted, once the run was asked to stop: each
    // step asks before it acts, so a stopped install is taken back.
    bool mayGoOn();
    void showStatus(const QString& text);
    void advance(int weight);
    // The plan's final status: `text`, then what failed on the way.
    void showFinalStatus(const QString& text);
    void noteFailure(const QString& detail);

    std::unique_ptr<MyThread> m_pThread;
    std::atomic<int> m_nThreadState{Constructed};
    std::shared_ptr<InstallWorkContent> m_apWork;
    InstallProgressSink* m_pPage;
    InstallRollback* m_pRollback = nullptr;
    QString m_szStatus;
    QString m_szFailureDetail;
    // Files that a delete step could not remove in this plan, with the paths that stay with them.
    QStringList m_lstStayed;

private:
    template <typename Item, typename Label, typename Action>
    bool runRegistrySteps(const WeightedList<Item>& items, Label label, Action action);
};
