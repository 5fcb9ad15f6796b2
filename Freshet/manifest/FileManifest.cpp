/*
 * Loads an INI manifest of file groups, answers queries about it and writes single values back.
 * Loading walks the summary's numbered groups and each group's numbered items, filling maps for
 * paths, times and group counts. The writers go straight to the file that the last load named, so
 * a load has to come before any write. Apart from a group added to the summary, written values do
 * not reach the maps, and a query after a write still gives what was loaded.
 */
#include "Freshet/manifest/FileManifest.h"

#include "Freshet/engine/UpdateSteps.h"
#include "Freshet/manifest/ManifestPath.h"
#include "platform/win/CaseInsensitive.h"
#include "platform/win/IniDocument.h"
#include "platform/win/IniProfile.h"
#include "shared/modal/ModalBox.h"

#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <unordered_map>

using kelto::win::IniDocument;

namespace {

const QString itemCountKey = QStringLiteral("ItemNum");
const QString fileMarker = QStringLiteral("_File_");
const QString timeSuffix = QStringLiteral("_Time");
// The profile functions read values into a buffer of this many characters.
constexpr int kLongestValue = 1023;

// One section's values by key without regard to case, the first of two
// equal keys counting, read in one pass: a manifest's group may list
// thousands of keys.
class SectionValues {
public:
    SectionValues(const IniDocument& document, const QString& section)
    {
        for (auto& [key, value] : document.entries(section.toStdString()))
            m_values.emplace(kelto::win::foldCase(key), std::move(value));
    }
    QString value(const QString& key) const
    {
        const auto found = m_values.find(kelto::win::foldCase(key.toStdString()));
        return found == m_values.end() ? QString() : QString::fromStdString(found->second).left(kLongestValue);
    }
    // A missing or non-numeric value gives 0, so a section without a usable count reads as having
    // no entries.
    int number(const QString& key) const { return value(key).toInt(); }

private:
    std::unordered_map<std::string, std::string> m_values;
};

QString threeDigits(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

std::optional<QString> lookUp(const std::map<QString, QString>& map, const QString& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<QString>(found->second);
}

} // namespace

const QString FileManifest::summarySection = QStringLiteral("Summary");

QString FileManifest::groupOfKey(const QString& itemKey)
{
    // A key that begins with the marker gives an empty group just like one without it, and the
    // item writers refuse both.
    const int at = itemKey.indexOf(fileMarker);
    return at < 0 ? QString() : itemKey.left(at);
}

QString FileManifest::itemKey(const QString& group, int number)
{
    return group + fileMarker + threeDigits(number);
}

QString FileManifest::summaryKey(int number)
{
    return QStringLiteral("FileGroup_") + threeDigits(number);
}

bool FileManifest::LoadManifest(const QString& path)
{
    QFile file(path);
    // The load goes on after the box: the open fails, the empty text has no summary, and the
    // result is true with no groups. ManifestPair::load therefore tests for the file itself
    // beforehand.
    if (!QFileInfo::exists(path))
        ModalBox::show(nullptr, QString(), QStringLiteral("文件路径无效！\n") + path, QMessageBox::Ok);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Tested before readAll, so an oversized file is not pulled into memory. Returning here, ahead
    // of loadText, also leaves the maps and file name of an earlier load in place.
    if (opened && file.size() > kLargestManifest) {
        LOG(ERROR) << "manifest " << path.toStdString() << " is larger than " << kLargestManifest << " bytes";
        return false;
    }
    const IniDocument document = IniDocument::parse(opened ? file.readAll().toStdString() : std::string());
    if (!loadText(path, document))
        return false;
    // Later writes must succeed: the file loses a read-only mark.
    if (opened)
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    return true;
}

bool FileManifest::loadText(const QString& path, const IniDocument& document)
{
    // Set before anything is read, as readGroup names this file in its warnings and the writers
    // use it later. The maps are cleared so that a second load does not mix with the first.
    m_file = path;
    m_times.clear();
    m_paths.clear();
    m_groups.clear();
    const SectionValues summary(document, summarySection);
    const int groupCount = summary.number(itemCountKey);
    for (int number = 1; number <= groupCount; ++number) {
        // Each number up to the count must name a group: with ItemNum=3 and no FileGroup_002, the
        // first group is stored and the load then fails.
        const QString group = summary.value(summaryKey(number));
        if (group.isEmpty())
            return false;
        if (!ManifestPath::isUsableGroupName(group)) {
            LOG(WARNING) << "manifest " << path.toStdString() << " names an unusable group " << group.toStdString();
            return false;
        }
        if (!readGroup(document, group))
            return false;
    }
    return true;
}

bool FileManifest::readGroup(const IniDocument& document, const QString& group)
{
    const SectionValues values(document, group);
    const int items = values.number(itemCountKey);
    // The count is stored as a parsed number, so "05" becomes "5" and a group without a section
    // gets "0". It is what the manifest claims, not how many items the loop below accepts.
    m_groups[group] = QString::number(items);
    for (int number = 1; number <= items; ++number) {
        const QString key = itemKey(group, number);
        const QString relativePath = values.value(key);
        // A gap ends the group without failing the load: with ItemNum=5 and item 3 missing, items
        // 1 and 2 are kept, 4 and 5 are not looked at, and the count stays "5". An unsafe path, in
        // contrast, fails the whole load.
        if (relativePath.isEmpty())
            break;
        if (!ManifestPath::isSafeRelativePath(relativePath)) {
            LOG(WARNING) << "manifest " << m_file.toStdString() << " names an unsafe path under " << key.toStdString();
            return false;
        }
        const QString time = values.value(key + timeSuffix);
        if (time.isEmpty())
            break;
        // Stored only once both values are known, so the path and time maps hold the same keys.
        m_paths[key] = relativePath;
        m_times[key] = time;
    }
    return true;
}

std::optional<QString> FileManifest::itemPath(const QString& itemKey) const
{
    return lookUp(m_paths, itemKey);
}

std::optional<QString> FileManifest::itemTime(const QString& itemKey) const
{
    return lookUp(m_times, itemKey);
}

std::optional<QString> FileManifest::groupCount(const QString& group) const
{
    return lookUp(m_groups, group);
}

QStringList FileManifest::groups() const
{
    QStringList names;
    // The names come in the map's sorted order, not in the order of the summary.
    for (const auto& entry : m_groups)
        names << entry.first;
    return names;
}

QStringList FileManifest::groupItems(const QString& group) const
{
    QStringList keys;
    const QString prefix = group + fileMarker;
    // The map is sorted, so the keys of one group lie side by side from the prefix on. The order
    // is that of strings: an item numbered 1000 comes before 101.
    for (auto entry = m_paths.lower_bound(prefix); entry != m_paths.end() && entry->first.startsWith(prefix); ++entry)
        keys << entry->first;
    return keys;
}

bool FileManifest::write(const QString& section, const QString& key, const QString& value)
{
    UpdateSteps::step();
    kelto::win::IniProfile profile(m_file.toStdString());
    std::string error;
    if (profile.writeString(section.toStdString(), key.toStdString(), value.toStdString(), &error))
        return true;
    LOG(WARNING) << "manifest " << m_file.toStdString() << " not written: " << error;
    return false;
}

bool FileManifest::writeItemTime(const QString& itemKey, const QString& time)
{
    const QString group = groupOfKey(itemKey);
    return !group.isEmpty() && write(group, itemKey + timeSuffix, time);
}

bool FileManifest::writeItemPath(const QString& itemKey, const QString& relativePath)
{
    const QString group = groupOfKey(itemKey);
    return !group.isEmpty() && write(group, itemKey, relativePath);
}

bool FileManifest::writeGroupCount(const QString& group, const QString& count)
{
    return write(group, itemCountKey, count);
}

bool FileManifest::AddGroupToSummary(const QString& group)
{
    // With four known groups this writes FileGroup_005 and then ItemNum=5. The name goes first: if
    // the second write fails, the old count hides the extra entry, while a count without its name
    // would make the next load fail.
    const int number = static_cast<int>(m_groups.size()) + 1;
    if (!write(summarySection, summaryKey(number), group)
        || !write(summarySection, itemCountKey, QString::number(number)))
        return false;
    m_groups.emplace(group, QString());
    return true;
}

bool FileManifest::takeItems(const FileManifest& source, const QStringList& changed, const QStringList& added)
{
    // A changed item keeps its path and number here, so its time is all that is written. Nothing
    // is rolled back on failure: values written before it stay in the file.
    for (const QString& key : changed) {
        const auto time = source.itemTime(key);
        if (!time || !writeItemTime(key, *time))
            return false;
    }
    for (const QString& key : added) {
        const QString group = groupOfKey(key);
        const auto path = source.itemPath(key);
        const auto time = source.itemTime(key);
        // The values from the source are checked before the first write for this item. The count
        // is written again for each new item of a group, with the same value.
        if (group.isEmpty() || !path || !time || !writeGroupCount(group, source.groupCount(group).value_or(QString()))
            || !writeItemPath(key, *path) || !writeItemTime(key, *time))
            return false;
        // The group's section is filled before the summary names it. AddGroupToSummary also
        // records the group, so its next new item finds it known and does not add it again.
        if (!hasGroup(group) && !AddGroupToSummary(group))
            return false;
    }
    return true;
}
