/*
 * Decides where an update item goes and whether its staged file may go there. judge starts from
 * place, which settles the target from the path and the standing file system, and then checks the
 * file's hash against the list and, for executables, its signature. An admission given by place
 * can only be withdrawn by the later steps, each through refused. The list is held by pointer and
 * must outlive the policy.
 */
#include "Freshet/trust/ItemPolicy.h"

#include "Freshet/manifest/ManifestPath.h"
#include "Freshet/trust/FileDigest.h"
#include "Freshet/trust/UpdateTree.h"
#include "platform/win/CodeSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace CodeSignature = kelto::win::CodeSignature;

namespace {

bool isWithinIgnoringCase(const QString& path, const QString& folder)
{
    // The added "/" keeps "/library" from counting as inside "/lib".
    return path.compare(folder, Qt::CaseInsensitive) == 0
           || path.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
}

// A file, or nothing yet: an item never replaces a folder or anything else.
bool isReplaceableFile(const QString& target)
{
    std::error_code error;
    const std::filesystem::path path(target.toStdString());
    // symlink_status looks at a link itself and status at what it leads to. A link to a regular
    // file is therefore accepted, while a dangling link is neither absent nor regular and is
    // refused.
    const auto standing = std::filesystem::symlink_status(path, error).type();
    return standing == std::filesystem::file_type::not_found
           || std::filesystem::status(path, error).type() == std::filesystem::file_type::regular;
}

bool isScript(const QString& relativePath)
{
    const QStringList parts = QFileInfo(relativePath).fileName().toLower().split(QLatin1Char('.'));
    // Starts at 1 because the part before the first dot is no extension: a file named just "lsp"
    // is no script.
    for (int at = 1; at < parts.size(); ++at) {
        if (ItemPolicy::kScriptExtensions.contains(parts.at(at)))
            return true;
    }
    return false;
}

bool isNativeCode(const QString& file)
{
    QFile bytes(file);
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // escape. A file shorter than four bytes does not match.
    return bytes.open(QIODevice::ReadOnly) && bytes.read(4) == QByteArray("\x7f" "ELF");
}

} // namespace

// Entries must be lower case, as isScript lowers the name before looking it up.
const QStringList ItemPolicy::kScriptExtensions{
    // LISP, its compiled forms and the menu's LISP
    QStringLiteral("lsp"), QStringLiteral("fas"), QStringLiteral("vlx"), QStringLiteral("mnl"),
    // menus and their macros
    QStringLiteral("mnu"), QStringLiteral("mns"), QStringLiteral("mnc"), QStringLiteral("cui"), QStringLiteral("cuix"),
    // Tcl
    QStringLiteral("tcl"),
    // JavaScript and WebAssembly run by Node
    QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("cjs"), QStringLiteral("wasm")};

ItemPolicy::ItemPolicy(const QString& installRoot, const QString& programPath, const QString& workFolder,
                       const QString& signersFolder, const SignedCodeList* list)
    : m_root(QDir::cleanPath(installRoot)), m_programName(QFileInfo(programPath).fileName()),
      m_work(QDir::cleanPath(workFolder)), m_signers(CodeSignature::acceptedSigners(signersFolder.toStdString())),
      m_list(list)
{
    const QString folder = QDir::cleanPath(QFileInfo(programPath).absolutePath());
    // With root "/opt/cad" and program "/opt/cad/common/Update/Tool" this leaves "/common/Update".
    if (folder.startsWith(m_root + QLatin1Char('/')))
        m_programFolder = folder.mid(m_root.size());
}

ItemPolicy::Judgement ItemPolicy::refused(Judgement judgement, const QString& reason) const
{
    // Target and kind found so far are kept, so callers must go by admitted and not by an empty
    // target.
    judgement.admitted = false;
    judgement.reason = reason;
    return judgement;
}

// In any letter case, as the installed tree may be read on Windows.
bool ItemPolicy::isProtected(const QString& slashedPath) const
{
    if (isWithinIgnoringCase(slashedPath, QLatin1Char('/') + QLatin1String(UpdateTree::kUpdateFolder))
        || isWithinIgnoringCase(slashedPath, m_programFolder + QLatin1Char('/') + m_programName))
        return true;
    for (const char* own : UpdateTree::kOwnFiles) {
        if (isWithinIgnoringCase(slashedPath, m_programFolder + QLatin1Char('/') + QLatin1String(own)))
            return true;
    }
    return false;
}

// The target's path below the root once the links of its deepest existing
// folder are resolved; empty when that folder lies outside the root.
QString ItemPolicy::resolvedRelative(const QString& target) const
{
    QFileInfo folder(QFileInfo(target).absolutePath());
    QString rest = QLatin1Char('/') + QFileInfo(target).fileName();
    // Climbs to the deepest folder that exists, collecting the missing names. For
    // "/opt/cad/a/b/c.lsp" with only "a" present, rest grows from "/c.lsp" to "/b/c.lsp"; if "a"
    // links to "/opt/cad/common/Update", the result is "/common/Update/b/c.lsp", which isProtected
    // can then judge.
    while (!folder.exists() && folder.absoluteFilePath() != QLatin1String("/")) {
        rest.prepend(QLatin1Char('/') + folder.fileName());
        folder.setFile(folder.absolutePath());
    }
    // Both sides must be canonical, or a root that is itself reached through a link would never
    // match.
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString resolved = folder.canonicalFilePath();
    if (root.isEmpty() || (resolved != root && !resolved.startsWith(root + QLatin1Char('/'))))
        return {};
    return resolved.mid(root.size()) + rest;
}

ItemPolicy::Judgement ItemPolicy::place(const QString& relativePath) const
{
    Judgement judgement;
    if (!ManifestPath::isSafeRelativePath(relativePath))
        return refused(judgement, relativePath + QStringLiteral(" is not a path below the install root"));
    const QString slashed = ManifestPath::withSlashes(relativePath);
    // Must precede the isProtected test, which would refuse the program's own path. The match is
    // exact, so another letter case falls through to that refusal.
    if (slashed == m_programFolder + QLatin1Char('/') + m_programName) {
        judgement.kind = Kind::UpdaterCopy;
        judgement.target = m_work + QLatin1Char('/') + m_programName;
        judgement.admitted = true;
        return judgement;
    }
    judgement.target = m_root + slashed;
    const QString resolved = resolvedRelative(judgement.target);
    // The path is tested as written and again with links resolved, since a harmless name can lead
    // through a linked folder to a protected place.
    if (isProtected(slashed) || resolved.isEmpty() || isProtected(resolved))
        return refused(judgement, relativePath + QStringLiteral(" leads outside the files an update may write"));
    if (!isReplaceableFile(judgement.target))
        return refused(judgement, relativePath + QStringLiteral(" names something that is not a file"));
    judgement.admitted = true;
    return judgement;
}

ItemPolicy::Judgement ItemPolicy::judge(const QString& relativePath, const QString& staged) const
{
    Judgement judgement = place(relativePath);
    if (!judgement.admitted)
        return judgement;
    const auto hash = FileDigest::sha256Hex(staged.toStdString());
    if (!hash)
        return refused(judgement, relativePath + QStringLiteral(" was not downloaded"));
    const bool native = isNativeCode(staged);
    // A script becomes Code without becoming executable: "x.lsp" needs its listed hash but no
    // signature of its own.
    if (judgement.kind != Kind::UpdaterCopy)
        judgement.kind = native || isScript(relativePath) ? Kind::Code : Kind::Data;
    judgement.executable = native || judgement.kind == Kind::UpdaterCopy;
    // Without a list nothing is found, so every file that gets this far is refused.
    const auto listed = m_list ? m_list->hashOf(relativePath) : std::nullopt;
    if (!listed)
        return refused(judgement, relativePath + QStringLiteral(" is not in the signed list of the tree's files"));
    if (*listed != *hash)
        return refused(judgement, relativePath + QStringLiteral(" is not the file that the signed list names"));
    std::string why;
    if (judgement.executable && !CodeSignature::verifyFile(staged.toStdString(), m_signers, &why))
        return refused(judgement, relativePath + QStringLiteral(" is code without the signature of an accepted signer: ")
                                      + QString::fromStdString(why));
    return judgement;
}
