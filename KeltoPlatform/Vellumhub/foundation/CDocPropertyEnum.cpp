/*
 * Adds a file list to the property collection. The getters for cloud files, local files and
 * hasFileWith share filesWhere, and the main-file getters share findMainFile. A merge handles the
 * properties first and the files second; the file step matches files by four descriptive keys, not
 * by url.
 */
#include "foundation/CDocPropertyEnum.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kUrl = QStringLiteral("url");
const QString kFileType = QStringLiteral("fileType");
const QString kMainFileType = QStringLiteral("2");
const QString kIsLocalFile = QStringLiteral("IsLocalFile");
const QString kFullName = QStringLiteral("fileFullName");
const QStringList kTwinKeys{kFileType, QStringLiteral("name"), kIsLocalFile, QStringLiteral("format")};

bool isTwin(const DocFileMap& left, const DocFileMap& right)
{
    // A key missing on both sides reads as empty twice and so counts as equal.
    return std::all_of(kTwinKeys.cbegin(), kTwinKeys.cend(),
                       [&](const QString& key) { return left.value(key) == right.value(key); });
}

QString fullName(const DocFileMap& file)
{
    // The presence of the key decides, not its text: a "fileFullName" that is present but empty
    // gives an empty name even when "url" is filled.
    return file.contains(kFullName) ? file.value(kFullName) : file.value(kUrl);
}

} // namespace

void CDocPropertyEnum::resetFiles()
{
    m_files.clear();
    m_deletedFiles.clear();
}

void CDocPropertyEnum::removeFile(const DocFileMap& file)
{
    const QString url = file.value(kUrl);
    // A given file without "url" matches the first file whose "url" is missing or empty.
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [&url](const DocFileMap& present) { return present.value(kUrl) == url; });
    if (found != m_files.end())
        m_files.erase(found);
}

DocFileList CDocPropertyEnum::filesWhere(const QString& key, const QString& value) const
{
    DocFileList matching;
    for (const DocFileMap& file : m_files) {
        // The lookup keeps a missing key apart from an empty value, so searching for an empty
        // value does not match files that lack the key.
        const auto found = file.constFind(key);
        if (found != file.constEnd() && found.value().compare(value, Qt::CaseInsensitive) == 0)
            matching.append(file);
    }
    return matching;
}

void CDocPropertyEnum::getCloudFiles(DocFileList& out) const
{
    out = filesWhere(kIsLocalFile, QStringLiteral("false"));
}

void CDocPropertyEnum::getLocalFiles(DocFileList& out) const
{
    out = filesWhere(kIsLocalFile, QStringLiteral("true"));
}

DocFileList CDocPropertyEnum::getCloudFiles() const
{
    return filesWhere(kIsLocalFile, QStringLiteral("false"));
}

// The pointer refers into m_files and holds only until the list changes; callers copy what they
// need at once.
const DocFileMap* CDocPropertyEnum::findMainFile() const
{
    const auto found = std::find_if(m_files.cbegin(), m_files.cend(),
                                    [](const DocFileMap& file) { return file.value(kFileType) == kMainFileType; });
    return found == m_files.cend() ? nullptr : &*found;
}

QString CDocPropertyEnum::mainFileUrl() const
{
    const DocFileMap* main = findMainFile();
    return main ? main->value(kUrl) : QString();
}

void CDocPropertyEnum::mainFile(DocFileMap& out) const
{
    if (const DocFileMap* main = findMainFile())
        out = *main;
}

DocFileMap CDocPropertyEnum::mainFile() const
{
    const DocFileMap* main = findMainFile();
    return main ? *main : DocFileMap();
}

bool CDocPropertyEnum::hasFileWith(const QString& key, const QString& value) const
{
    return !filesWhere(key, value).isEmpty();
}

void CDocPropertyEnum::merge(const CBasePropertyEnum& other, const MergeOptions& options)
{
    CBasePropertyEnum::merge(other, options);
    // A plain property collection gives null here and contributes its properties alone.
    const auto* document = dynamic_cast<const CDocPropertyEnum*>(&other);
    if (document && document != this)
        mergeFiles(document->m_files);
}

// The list is taken by value because matched files are erased from it; the other document keeps
// its own.
void CDocPropertyEnum::mergeFiles(DocFileList incoming)
{
    int index = 0;
    while (index < m_files.size()) {
        const DocFileMap& file = m_files.at(index);
        const auto twin = std::find_if(incoming.begin(), incoming.end(),
                                       [&file](const DocFileMap& candidate) { return isTwin(file, candidate); });
        // Each present file removes at most one twin. With one present file and two incoming
        // twins, one twin is left and gets appended.
        if (twin != incoming.end())
            incoming.erase(twin);
        // After a removal the next file slides into the same index, so the index advances only
        // when the file stays. `file` refers into the list and must not be used after removeAt.
        if (fullName(file).isEmpty())
            m_files.removeAt(index);
        else
            ++index;
    }
    m_files.append(incoming);
}
