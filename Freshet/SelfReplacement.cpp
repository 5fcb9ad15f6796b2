/*
 * Lets an updater running from "TempUpdate" write its own bytes over the updater of the same name
 * one folder up. ReplaceInstalled works out that path itself and takes the requested one only as a
 * confirmation. It then waits for the earlier run's lock before it writes; each refusal prints its
 * reason and returns false.
 */
#include "Freshet/SelfReplacement.h"

#include "Freshet/UpdaterFiles.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <thread>

namespace {

bool refuse(const QString& requested, const char* why)
{
    std::fprintf(stderr, "Updater: not replacing %s: %s\n", requested.toLocal8Bit().constData(), why);
    return false;
}

} // namespace

SelfReplacement::SelfReplacement(QString programPath) : m_program(std::move(programPath)) {}

// Empty unless the program runs from a "TempUpdate" folder.
QString SelfReplacement::installedPath() const
{
    const QFileInfo program(m_program);
    const QFileInfo folder(program.absolutePath());
    if (folder.fileName() != QLatin1String("TempUpdate"))
        return {};
    // "/cad/TempUpdate/upd" gives "/cad/upd".
    return QDir(folder.absolutePath()).filePath(program.fileName());
}

bool SelfReplacement::ReplaceInstalled(const QString& requestedPath) const
{
    QString requested = requestedPath;
    requested.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString installed = installedPath();
    if (installed.isEmpty())
        return refuse(requestedPath, "only an updater copy in TempUpdate replaces an updater");
    // cleanPath resolves "." and ".." and doubled separators, so other spellings of the same path
    // still match; letter case must agree.
    if (QDir::cleanPath(requested) != installed)
        return refuse(requestedPath, "a copy replaces only the updater of its name in the folder above");
    std::this_thread::sleep_for(m_wait);
    // A named local, so the lock object lives until the method returns and covers the write below.
    const kelto::win::FileLock runEnded(UpdaterFiles::runLockIn(QFileInfo(m_program).absolutePath()).toStdString(),
                                        kLockWait);
    if (!runEnded.isLocked())
        return refuse(requestedPath, "the update that started the copy has not ended");
    QFile own(m_program);
    if (!own.open(QIODevice::ReadOnly))
        return refuse(requestedPath, "the copy cannot read itself");
    // Read completely before the target is touched, so a failed open cannot cost the installed
    // updater.
    const QByteArray bytes = own.readAll();
    // A read-only updater loses the mark, as the one it replaces was made normal.
    QFile target(installed);
    target.setPermissions(target.permissions() | QFileDevice::WriteOwner);
    std::string reason;
    if (!kelto::win::writeFileAtomically(installed.toStdString(), bytes.toStdString(), &reason))
        return refuse(requestedPath, reason.c_str());
    return true;
}
