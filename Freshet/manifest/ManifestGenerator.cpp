/*
 * Turns the configured path entries of each group into a list of files with their times and writes
 * the manifest from it. After the user's consent and the parsing of the configuration, the whole
 * document is built in memory. Each entry leads to a single file or a folder scan, and both end in
 * addFile, which decides whether the file is listed. The target is touched only by the atomic
 * write at the end, so a failure before it leaves the old manifest as it was.
 */
#include "Freshet/manifest/ManifestGenerator.h"

#include "Freshet/manifest/FileManifest.h"
#include "Freshet/manifest/XmlConfigParser.h"
#include "Freshet/trust/ItemPolicy.h"
#include "Freshet/trust/UpdateTree.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/IniDocument.h"
#include "shared/modal/ModalBox.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

// The policy is built from the members, not from the parameters, which have been moved from by
// then. Members are initialised in the order of their declaration, so m_files and m_root must stay
// declared ahead of m_policy.
ManifestGenerator::ManifestGenerator(UpdaterFiles files, QString installRoot)
    : m_files(std::move(files)), m_root(std::move(installRoot)),
      m_policy(m_root, QDir(m_files.programFolder()).filePath(QLatin1String(UpdateTree::kProgramName)),
               m_files.downloads(), m_files.signers(), nullptr)
{
}

bool ManifestGenerator::confirmReplace(const QString& target) const
{
    if (!QFileInfo::exists(target))
        return true;
    // Only Yes goes on; any other result ends the run with a notice.
    if (ModalBox::show(nullptr, QStringLiteral("询问"), QStringLiteral("更新配置文件已经存在，是否替换？"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes) {
        ModalBox::show(nullptr, QStringLiteral("提示"), QStringLiteral("生成操作未执行！"), QMessageBox::Ok,
                       QMessageBox::Information);
        return false;
    }
    return true;
}

bool ManifestGenerator::GenerateManifest()
{
    // With an empty root the prefix in addFile would be "/", and any absolute path would count as
    // inside the install.
    if (m_root.isEmpty())
        return false;
    const QString target = m_files.manifest();
    if (!confirmReplace(target))
        return false;
    // The old manifest stays until the new one is whole.
    XmlConfigParser config;
    if (!config.Parse(m_files.configuration()))
        return false;

    // Each section is written whole: the same bytes as key by key into the
    // new file, without looking every key up again.
    kelto::win::IniDocument manifest = kelto::win::IniDocument::parse(std::string());
    const auto entry = [](const QString& key, const QString& value) { return (key + '=' + value).toStdString(); };
    const QStringList groups = config.groupNames();
    std::vector<std::string> summary{entry(QStringLiteral("ItemNum"), QString::number(groups.size()))};
    for (int number = 1; number <= groups.size(); ++number)
        summary.push_back(entry(FileManifest::summaryKey(number), groups.at(number - 1)));
    manifest.replaceSection(FileManifest::summarySection.toStdString(), summary);
    for (const QString& group : groups) {
        // A fresh map per group: overlapping entries of one group collapse into one item, but a
        // file named by two groups is listed in both.
        Items items;
        for (const QString& path : config.groupPaths(group))
            addEntry(path, items);
        std::vector<std::string> lines{entry(QStringLiteral("ItemNum"), QString::number(items.size()))};
        int number = 0;
        for (const auto& [relativePath, time] : items) {
            // Numbers follow the sorted paths, so a file added in front shifts those behind it,
            // and an item key may mean another file after the next run.
            const QString key = FileManifest::itemKey(group, ++number);
            lines.push_back(entry(key, relativePath));
            lines.push_back(entry(key + QStringLiteral("_Time"), time));
        }
        manifest.replaceSection(group.toStdString(), lines);
    }
    std::string reason;
    if (!kelto::win::writeFileAtomically(target.toStdString(), manifest.text(), &reason)) {
        LOG(WARNING) << "manifest " << target.toStdString() << " not written: " << reason;
        return false;
    }
    return true;
}

void ManifestGenerator::addEntry(const QString& entry, Items& items) const
{
    const QString path = XmlConfigParser::expandInstallDir(entry, m_root);
    // The expansion has already turned "\" into "/", so this also matches an entry written as
    // "common\". A folder named without the ending separator is no file either and adds nothing.
    if (path.endsWith(QLatin1Char('/')))
        scanFolder(path, items);
    else if (QFileInfo(path).isFile())
        addFile(path, items);
}

// A file below the install root becomes an item; anything else is left out.
void ManifestGenerator::addFile(const QString& path, Items& items) const
{
    const QString rootPrefix = QDir::cleanPath(m_root) + QLatin1Char('/');
    const QString full = QDir::cleanPath(path);
    // The prefix ends in "/", so with the root "/opt/app" the path "/opt/app2/x" is outside.
    // Cleaning both sides first resolves "..", so "/opt/app/../x" is outside too.
    if (!full.startsWith(rootPrefix)) {
        LOG(WARNING) << "manifest entry " << path.toStdString() << " is outside the install root";
        return;
    }
    // "/opt/app/common/a.dll" becomes "\common\a.dll"; the leading "\" is what
    // ManifestPath::isSafeRelativePath demands when the manifest is loaded.
    QString relative = QLatin1Char('\\') + full.mid(rootPrefix.size());
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A workstation refuses an item in any other place, and one refused item fails its whole update.
    const ItemPolicy::Judgement place = m_policy.place(relative);
    if (!place.admitted) {
        LOG(WARNING) << "not listed: " << place.reason.toStdString();
        return;
    }
    // The time is cut to the minute, so two changes within the same minute give the same text.
    items[relative] = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd/HH:mm"));
}

void ManifestGenerator::scanFolder(const QString& folder, Items& items) const
{
    // The hidden flag lets the scan enter hidden folders, so files starting with a dot have to be
    // dropped by name below. Symbolic links are not listed.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (!files.fileName().startsWith(QLatin1Char('.')))
            addFile(files.filePath(), items);
    }
}
