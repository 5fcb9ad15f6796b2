/*
 * Decides whether a downloaded file may be installed, from a signed list of paths and SHA-256
 * values. read() builds the list only after its signers have been checked; admits() then looks up
 * the path and either compares the hash or, for an unlisted file, asks isCode whether it is plain
 * data.
 */
#include "Freshet/SignedCodeList.h"

#include "platform/win/ReadFile.h"

#include <QFile>
#include <QFileInfo>

namespace CodeSignature = kelto::win::CodeSignature;

// Entries must be lower case and without the dot, because isCode lowers the file name and splits
// it at the dots.
const QStringList SignedCodeList::kScriptExtensions{
    // LISP, its compiled forms and the menu's LISP
    QStringLiteral("lsp"), QStringLiteral("fas"), QStringLiteral("vlx"), QStringLiteral("mnl"),
    // menus and their macros
    QStringLiteral("mnu"), QStringLiteral("mns"), QStringLiteral("mnc"), QStringLiteral("cui"), QStringLiteral("cuix"),
    // Tcl
    QStringLiteral("tcl"),
    // JavaScript and WebAssembly run by Node
    QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("cjs"), QStringLiteral("wasm")};

std::optional<SignedCodeList> SignedCodeList::read(const QString& path, const QString& signersFolder, QString& reason)
{
    const auto content = kelto::win::readWholeFile(path.toStdString());
    if (!content || !content->exists) {
        reason = QStringLiteral("the list of code cannot be read: ") + path;
        return std::nullopt;
    }
    std::string why;
    auto list = CodeSignature::readSignedCodeList(
        content->bytes, CodeSignature::acceptedSigners(signersFolder.toStdString()), &why);
    if (!list) {
        reason = QStringLiteral("the list of code is not used: ") + QString::fromStdString(why);
        return std::nullopt;
    }
    return SignedCodeList(std::move(*list));
}

bool SignedCodeList::isCode(const QString& file)
{
    const QStringList parts = QFileInfo(file).fileName().toLower().split(QLatin1Char('.'));
    // Starts at 1, since the first part is the base name: a file called just "tcl" is not a script
    // by name, while ".lsp" is.
    for (int at = 1; at < parts.size(); ++at) {
        if (kScriptExtensions.contains(parts.at(at)))
            return true;
    }
    return isNativeCode(file);
}

bool SignedCodeList::isNativeCode(const QString& file)
{
    QFile bytes(file);
    // The literal is split because "E" is a hex digit and would be read as part of the \x7f
    // escape. A file shorter than four bytes compares unequal.
    return bytes.open(QIODevice::ReadOnly) && bytes.read(4) == QByteArray("\x7f" "ELF");
}

bool SignedCodeList::admits(const QString& relativePath, const QString& file, QString& reason) const
{
    const std::string path = QString(relativePath).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString();
    const auto listed = m_list.find(path);
    if (listed == m_list.end()) {
        if (!isCode(file))
            return true;
        reason = relativePath + QStringLiteral(" is code that the signed list does not name");
        return false;
    }
    // Being listed binds data files too, not only code: a listed picture with other bytes is
    // refused.
    const auto content = kelto::win::readWholeFile(file.toStdString());
    if (content && content->exists && CodeSignature::sha256Hex(content->bytes) == listed->second)
        return true;
    reason = relativePath + QStringLiteral(" is not the file that the signed list names");
    return false;
}
