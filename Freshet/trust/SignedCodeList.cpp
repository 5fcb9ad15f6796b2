/*
 * Loads the signed list of an update tree and answers hash lookups by path. Callers get a list
 * from read, which makes one only after CodeListFormat::readSigned has accepted the bytes and
 * signers.
 */
#include "Freshet/trust/SignedCodeList.h"

#include "Freshet/manifest/ManifestPath.h"

#include "platform/win/CodeSignature.h"
#include "platform/win/ReadFile.h"

std::optional<SignedCodeList> SignedCodeList::read(const QString& path, const QString& signersFolder, QString& reason)
{
    const auto content = kelto::win::readWholeFile(path.toStdString());
    // A failed read and a file that does not exist end the same way, and both are ruled out before
    // the bytes are used below.
    if (!content || !content->exists) {
        reason = QStringLiteral("the signed list of the tree's files cannot be read: ") + path;
        return std::nullopt;
    }
    std::string why;
    auto list = CodeListFormat::readSigned(
        content->bytes, kelto::win::CodeSignature::acceptedSigners(signersFolder.toStdString()), &why);
    if (!list) {
        reason = QStringLiteral("the signed list of the tree's files is not used: ") + QString::fromStdString(why);
        return std::nullopt;
    }
    return SignedCodeList(std::move(*list));
}

std::optional<std::string> SignedCodeList::hashOf(const QString& relativePath) const
{
    // The path is brought to the slash form before the lookup, so either spelling of a path meets
    // the same key.
    const auto listed = m_list.files.find(ManifestPath::withSlashes(relativePath).toStdString());
    if (listed == m_list.files.end())
        return std::nullopt;
    return listed->second;
}
