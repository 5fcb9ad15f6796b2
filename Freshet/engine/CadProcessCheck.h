#pragma once
#include "Freshet/engine/UpdaterFiles.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Before files are replaced, the CAD programs that could hold them open must
// not run. The check knows each served program's process image name, looks
// for those processes and asks the user to close them (Retry / Cancel) until
// they are gone or the user gives up. It never ends a process itself.
class CadProcessCheck {
public:
    static constexpr std::chrono::milliseconds kDefaultRetryWait{1000};
    static constexpr int kChecksPerPrompt = 3;

    // `globalCommonChanged`: the update touches files shared by every CAD
    // program, so all of them are watched (unless the CAD name is "Word",
    // "Excel" or "Project").
    CadProcessCheck(UpdaterFiles files, QString cadName, bool globalCommonChanged);

    // The image name of the row whose key equals `cadName` without case.
    static std::optional<QString> LookupCadProcess(const QString& cadName);
    // The key of the first row (in key order) whose image name equals
    // `imageName` without case.
    static std::optional<QString> LookupCadKeyByProcess(const QString& imageName);
    // Every row's image name, in key order (duplicates kept).
    static QStringList allProcesses();
    // The image names of the running processes that match the watched names
    // (without case and ".exe"), as the system reports them; none when the
    // process list cannot be read.
    static std::optional<QStringList> FindRunningProcesses(const QStringList& watched);

    // True when no watched program runs any more; false when the user
    // cancelled or the process list could not be read.
    bool CloseRunningCadPrograms() const;
    void setRetryWait(std::chrono::milliseconds wait) { m_retryWait = wait; }

private:
    QStringList watched() const;
    QString prompt(const QStringList& running) const;

    UpdaterFiles m_files;
    QString m_cadName;
    bool m_globalCommonChanged;
    std::chrono::milliseconds m_retryWait = kDefaultRetryWait;
};
