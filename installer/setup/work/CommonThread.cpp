/*
 * Carries out the steps of an install or uninstall plan on a worker's thread and reports them to
 * the progress sink. Each executing method walks one weighted list, and its result tells the
 * calling worker whether to go on. Files and registry entries are recorded in the rollback, when
 * one is set, so that a broken install can be undone. Failures collect in one text that is added
 * to the final status. Stopping is cooperative: it sets a flag that steps look at before they act.
 */
#include "installer/setup/work/CommonThread.h"

#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QRegsvr32.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/InstallProgressSink.h"
#include "installer/setup/work/InstallRollback.h"
#include "installer/setup/work/MyThread.h"
#include "installer/setup/work/RegistrySnapshot.h"

#include <glog/logging.h>

#include <algorithm>

namespace {

// Counts both kinds of separator, since paths may mix them: "C:/a" gives 1 and "C:/a\b/c" gives 3.
// Sorted by this, c is removed before b and b before a.
int depthOf(const QString& folder)
{
    return folder.count(QLatin1Char('/')) + folder.count(QLatin1Char('\\'));
}

// Children before their parents, so that a parent emptied by the removal of
// its children can go too; folders of one depth keep their list order.
QList<QString> deepestFirst(QList<QString> folders)
{
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return depthOf(a) > depthOf(b); });
    return folders;
}

// Pairs whose paths differ delete a target through the installation's copy
// of it, or a record through its target: they go first, in list order.
QList<WorkFilePair> othersFirst(QList<WorkFilePair> pairs)
{
    // For the list (s,s), (s,t) the result is (s,t), (s,s). If t cannot be deleted, s is already
    // known to stay when its own pair comes up. With the original order s would be gone by then.
    std::stable_partition(pairs.begin(), pairs.end(),
                          [](const WorkFilePair& pair) { return pair.first != pair.second; });
    return pairs;
}

} // namespace

CommonThread::CommonThread(InstallProgressSink* page) : m_pPage(page) {}

CommonThread::~CommonThread()
{
    stop();
    wait();
}

bool CommonThread::start()
{
    // Replacing m_pThread destroys the earlier thread object, and destroying a QThread that still
    // runs aborts the program.
    if (m_pThread && m_pThread->isRunning()) {
        LOG(ERROR) << "a worker was started again while its thread still runs";
        return false;
    }
    m_pThread = std::make_unique<MyThread>(this);
    // Set before the thread starts; afterwards it could overwrite the Running state that
    // markRunning sets. It also clears the stop request of an earlier run.
    m_nThreadState = StartRequested;
    m_pThread->start(QThread::InheritPriority);
    return true;
}

bool CommonThread::isRunning() const
{
    return m_pThread && m_pThread->isRunning();
}

void CommonThread::stop()
{
    // Only raises the flag and returns at once. The step in progress is finished first, and wait()
    // is what blocks until the thread has ended.
    m_nThreadState = StopRequested;
}

void CommonThread::wait()
{
    if (m_pThread)
        m_pThread->wait();
}

bool CommonThread::mayGoOn()
{
    if (m_nThreadState != StopRequested)
        return true;
    // Each call after a stop adds this text again, so callers return at once on false to have it
    // noted a single time.
    noteFailure(tr("The run was asked to stop."));
    return false;
}

void CommonThread::showStatus(const QString& text)
{
    m_szStatus = text;
    m_pPage->setStatus(text);
}

void CommonThread::advance(int weight)
{
    m_pPage->stepIt(weight);
}

void CommonThread::noteFailure(const QString& detail)
{
    // Entries are separated by line breaks, without one in front of the first.
    if (!m_szFailureDetail.isEmpty())
        m_szFailureDetail += QLatin1Char('\n');
    m_szFailureDetail += detail;
    LOG(WARNING) << detail.toStdString();
}

void CommonThread::showFinalStatus(const QString& text)
{
    showStatus(m_szFailureDetail.isEmpty() ? text : text + QLatin1Char('\n') + m_szFailureDetail);
}

bool CommonThread::execCopySteps(const WeightedList<WorkFilePair>& files, const WeightedList<QString>& folders,
                                 QToolkit::CopyJob copy)
{
    QToolkit& toolkit = QToolkit::instance();
    // Folders come before files, so that the targets of the copies have a place to go.
    for (const QString& folder : folders.items()) {
        if (!mayGoOn())
            return false;
        showStatus(tr("Creating directory:") + folder);
        // Noted before makePath, while the disk still shows whether the folder was there.
        if (m_pRollback)
            m_pRollback->noteFolder(folder);
        toolkit.makePath(folder);
        advance(folders.weightPerItem());
    }
    for (const WorkFilePair& pair : files.items()) {
        if (!mayGoOn())
            return false;
        showStatus(tr("Copy file:") + pair.second);
        // The copy may overwrite the target, so its old content is kept first. If that fails the
        // file is left untouched and the run ends, since the change could not be taken back.
        if (!keepForRollback(pair.second))
            return false;
        QString cause;
        // `copy` is a pointer to a member of QToolkit, so the same loop serves the different copy
        // jobs.
        if (!(toolkit.*copy)(pair.first, pair.second, &cause)) {
            noteFailure(tr("File copy failed:") + tr("Source File:") + pair.first + tr("Dest File:") + pair.second
                        + QLatin1Char('\n') + cause);
            return false;
        }
        advance(files.weightPerItem());
    }
    return true;
}

bool CommonThread::execDeleteSteps(const WeightedList<WorkFilePair>& files, const WeightedList<QString>& folders)
{
    QToolkit& toolkit = QToolkit::instance();
    // A file that cannot be deleted does not end the run, but one that cannot be kept for the
    // rollback does.
    for (const WorkFilePair& pair : othersFirst(files.items())) {
        if (!mayGoOn())
            return false;
        showStatus(tr("Delete file:") + pair.second);
        // The comparison is exact, including case, so a path has to be spelled the same in all
        // pairs that refer to it.
        if (m_lstStayed.contains(pair.first)) {
            // Passes the decision along a chain. If (copy, target) fails, both are listed; a later
            // (target, record) is then skipped and lists record, and (copy, copy) is skipped as
            // well.
            m_lstStayed.append(pair.second);
            advance(files.weightPerItem());
            continue;
        }
        if (!keepForRollback(pair.second))
            return false;
        QString error;
        if (!toolkit.deleteFile(pair.second, &error)) {
            noteFailure(tr("Could not remove:") + pair.second + QStringLiteral(" (") + error + QLatin1Char(')'));
            m_lstStayed << pair.second << pair.first;
        }
        // Also reached after a failed deletion: the run continues, so the item's weight has to be
        // counted for the progress to reach its total.
        advance(files.weightPerItem());
    }
    for (const QString& folder : deepestFirst(folders.items())) {
        showStatus(tr("Delete directory:") + folder);
        // The folder may be missing already or stay because it is not empty. Looking before and
        // after the removal makes sure that only a folder that really went is noted for the
        // rollback. This loop does not ask for a stop.
        const bool there = QToolkit::dirExists(folder);
        toolkit.removeEmptyDirTree(folder);
        if (m_pRollback && there && !QToolkit::dirExists(folder))
            m_pRollback->noteRemovedFolder(folder);
        advance(folders.weightPerItem());
    }
    return true;
}

bool CommonThread::keepForRollback(const QString& path)
{
    QString error;
    // Without a rollback there is nothing to keep, so the step may go ahead.
    if (!m_pRollback || m_pRollback->keepFile(path, &error))
        return true;
    noteFailure(error);
    return false;
}

bool CommonThread::execRegisterDlls(const WeightedList<QString>& dlls)
{
    for (const QString& dll : dlls.items()) {
        if (!mayGoOn())
            return false;
        showStatus(tr("Regedit file:") + dll);
        QString error;
        if (!registerDll(dll, &error)) {
            noteFailure(tr("Regedit file:") + dll + QLatin1Char('\n') + error);
            return false;
        }
        advance(dlls.weightPerItem());
    }
    return true;
}

bool CommonThread::registerDll(const QString& dll, QString* error)
{
    // Snapshots serve the rollback alone, so without one the module is registered directly.
    if (!m_pRollback)
        return QRegsvr32::instance().run({QStringLiteral("/s"), dll}, error);
    std::optional<RegistrySnapshot> before = RegistrySnapshot::take(error);
    // Without the state before, the changes could not be worked out later, so the module is not
    // registered at all.
    if (!before)
        return false;
    const bool registered = QRegsvr32::instance().run({QStringLiteral("/s"), dll}, error);
    // A separate text, so that a failed second snapshot does not replace the message from the
    // registration.
    QString unread;
    std::optional<RegistrySnapshot> after = RegistrySnapshot::take(&unread);
    // Done whatever the registration returned, because a failed one may have written part of its
    // entries.
    if (after)
        m_pRollback->noteRegistryChange(std::move(*before), std::move(*after));
    else if (error)
        *error += QLatin1Char('\n') + unread;
    // Noted even when the second snapshot failed, since the module is registered by then.
    if (registered)
        m_pRollback->noteRegisteredModule(dll);
    // Moving the content out leaves the optional itself engaged, so `after` still tells whether
    // the snapshot succeeded. A registered module whose changes could not be read counts as a
    // failure.
    return registered && after;
}

bool CommonThread::execUnregisterDlls(const WeightedList<QString>& dlls)
{
    // A stop request is not looked at here, and the result is true even when modules failed;
    // failures show up in the detail text only.
    for (const QString& dll : dlls.items()) {
        showStatus(tr("Register file:") + dll);
        QString error;
        if (!QRegsvr32::instance().run({QStringLiteral("/u"), QStringLiteral("/s"), dll}, &error)) {
            noteFailure(tr("Register file:") + dll + QLatin1Char('\n') + error);
            showStatus(m_szFailureDetail);
        }
        advance(dlls.weightPerItem());
    }
    return true;
}

// The shared loop of the registry steps: `label` names an item for both the status and the failure
// text, `action` does the work and fills the error. The first failure ends the list. The template
// can be defined here because it is private and used in this file alone.
template <typename Item, typename Label, typename Action>
bool CommonThread::runRegistrySteps(const WeightedList<Item>& items, Label label, Action action)
{
    for (const Item& item : items.items()) {
        if (!mayGoOn())
            return false;
        showStatus(label(item));
        QString error;
        if (!action(item, &error)) {
            noteFailure(label(item) + QLatin1Char('\n') + error);
            return false;
        }
        advance(items.weightPerItem());
    }
    return true;
}

namespace {

QString keyAndSubkey(const WorkFilePair& pair)
{
    return pair.first + QLatin1Char(':') + pair.second;
}

QString keyAndValue(const RegistryValue& value)
{
    return QLatin1Char('-') + value.keyPath + QLatin1Char(':') + value.name;
}

} // namespace

bool CommonThread::execRegistryInstall(const InstallWorkContent& work)
{
    const QRegedit& regedit = QRegedit::instance();
    // May be null; it is handed on as it is to each writing call.
    InstallRollback* rollback = m_pRollback;
    // The && chain runs the groups in order and skips the rest after a failure. Keys are created
    // before the values are written.
    return runRegistrySteps(
               work.m_lstInstallDirs, [](const WorkFilePair& dir) { return tr("Install registry:") + dir.first; },
               [&](const WorkFilePair& dir, QString* error) { return regedit.writeInstallDir(dir, error, rollback); })
        && runRegistrySteps(
               work.m_lstUninstallEntries,
               [](const UninstallEntry& entry) { return tr("Registe registry:") + entry.key; },
               [&](const UninstallEntry& entry, QString* error) {
                   return regedit.writeUninstallEntry(entry, error, rollback);
               })
        && runRegistrySteps(
               work.m_lstRegKeys, [](const WorkFilePair& key) { return tr("add registry:") + keyAndSubkey(key); },
               [&](const WorkFilePair& key, QString* error) { return regedit.createKey(key, error, rollback); })
        && runRegistrySteps(
               work.m_lstRegValues,
               [](const RegistryValue& value) { return tr("Write registry key") + keyAndValue(value); },
               [&](const RegistryValue& value, QString* error) { return regedit.setValue(value, error, rollback); });
}

bool CommonThread::execRegistryUninstall(const InstallWorkContent& work)
{
    const QRegedit& regedit = QRegedit::instance();
    // Values go before keys, the reverse of the install. The uninstall entries are left out here
    // and have their own method, so a caller can remove them at a different point. No rollback is
    // passed, so these removals are not recorded.
    return runRegistrySteps(
               work.m_lstInstallDirs, [](const WorkFilePair& dir) { return tr("Uninstall registry:") + dir.first; },
               [&regedit](const WorkFilePair& dir, QString* error) {
                   return regedit.clearInstallDirKey(dir, error);
               })
        && runRegistrySteps(
               work.m_lstRegValues,
               [](const RegistryValue& value) { return tr("Registe registry key") + keyAndValue(value); },
               [&regedit](const RegistryValue& value, QString* error) { return regedit.removeValue(value, error); })
        && runRegistrySteps(
               work.m_lstRegKeys, [](const WorkFilePair& key) { return tr("delete registry:") + keyAndSubkey(key); },
               [&regedit](const WorkFilePair& key, QString* error) { return regedit.removeKey(key, error); });
}

bool CommonThread::execRemoveUninstallEntries(const WeightedList<UninstallEntry>& entries)
{
    const QRegedit& regedit = QRegedit::instance();
    return runRegistrySteps(
        entries, [](const UninstallEntry& entry) { return tr("Uninstall registry:") + entry.key; },
        [&regedit](const UninstallEntry& entry, QString* error) { return regedit.removeUninstallEntry(entry, error); });
}
