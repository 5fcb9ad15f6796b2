#include "Freshet/engine/SelfReplacement.h"

#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/trust/SignedCodeList.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodeSignature.h"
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
    if (folder.fileName() != QLatin1String(UpdateTree::kWorkFolder))
        return {};
    return QDir(folder.absolutePath()).filePath(program.fileName());
}

// A copy of another version, even one signed by an accepted signer, must not
// replace the updater that the accepted list names.
bool SelfReplacement::listedFor(const QString& installed, const std::string& bytes)
{
    const UpdaterFiles files(QFileInfo(installed).absolutePath());
    const QString root = UpdateCommandLine::GetInstallRoot(installed);
    QString reason;
    const std::optional<SignedCodeList> list = SignedCodeList::read(files.codeList(), files.signers(), reason);
    if (!list || root.isEmpty())
        return false;
    const std::optional<std::string> listed = list->hashOf(installed.mid(root.size()));
    return listed && *listed == kelto::win::CodeSignature::sha256Hex(bytes);
}

bool SelfReplacement::ReplaceInstalled(const QString& requestedPath) const
{
    QString requested = requestedPath;
    requested.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString installed = installedPath();
    if (installed.isEmpty())
        return refuse(requestedPath, "only an updater copy in TempUpdate replaces an updater");
    if (QDir::cleanPath(requested) != installed)
        return refuse(requestedPath, "a copy replaces only the updater of its name in the folder above");
    // Read once, before the wait: a later run may put other bytes at the
    // copy's path meanwhile, and only these are verified and written.
    QFile own(m_program);
    if (!own.open(QIODevice::ReadOnly))
        return refuse(requestedPath, "the copy cannot read itself");
    const std::string bytes = own.readAll().toStdString();
    own.close();
    std::string reason;
    const QString signers = UpdaterFiles(QFileInfo(installed).absolutePath()).signers();
    if (!kelto::win::CodeSignature::verifyBytes(
            bytes, kelto::win::CodeSignature::acceptedSigners(signers.toStdString()), &reason))
        return refuse(requestedPath, reason.c_str());
    if (!listedFor(installed, bytes))
        return refuse(requestedPath, "the accepted list of the tree's files does not name these bytes for the updater");
    std::this_thread::sleep_for(m_wait);
    const kelto::win::FileLock runEnded(UpdaterFiles::runLockIn(QFileInfo(m_program).absolutePath()).toStdString(),
                                        kLockWait, UpdaterFiles::kRunLockMode);
    if (!runEnded.isLocked())
        return refuse(requestedPath, "the update that started the copy has not ended");
    // A read-only updater loses the mark, as the one it replaces was made normal.
    QFile target(installed);
    target.setPermissions(target.permissions() | QFileDevice::WriteOwner);
    if (!kelto::win::writeFileAtomically(installed.toStdString(), bytes, &reason))
        return refuse(requestedPath, reason.c_str());
    return true;
}
