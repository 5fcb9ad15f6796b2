#pragma once
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace kelto::win {
class IniDocument;
}

// The file manifest "settings.ini": per group of installed files, each
// file's path below the install root and its modification time.
//
//   [Summary] ItemNum=<groups>, FileGroup_001=<group>, ...
//   [<group>] ItemNum=<items>, <group>_File_001=<relative path>,
//             <group>_File_001_Time=<YYYY-MM-DD/HH:MM>, ...
//
// Loading checks what the manifest names: a relative path or a group name
// that could reach outside the install root or break the file (see
// ManifestPath) makes the whole manifest not load. The writers write one key
// each straight into the manifest's file.
class FileManifest {
public:
    static const QString summarySection;
    // A manifest file larger than this is not read.
    static constexpr qint64 kLargestManifest = 16 * 1024 * 1024;

    // Reads the manifest at `path`. A missing file is reported in a box and
    // loads as empty. False when a group named in the summary is missing or
    // empty, when the manifest names something it must not, or when the file
    // is larger than kLargestManifest; what was read up to there stays.
    bool LoadManifest(const QString& path);
    // The same from the file's text, for callers that hold it.
    bool loadText(const QString& path, const kelto::win::IniDocument& document);

    std::optional<QString> itemPath(const QString& itemKey) const;
    std::optional<QString> itemTime(const QString& itemKey) const;
    std::optional<QString> groupCount(const QString& group) const;
    bool hasGroup(const QString& group) const { return m_groups.count(group) > 0; }
    QStringList groups() const;
    // The item keys of the paths map that begin with the group's name and "_File_".
    QStringList groupItems(const QString& group) const;
    const QString& file() const { return m_file; }

    bool writeItemTime(const QString& itemKey, const QString& time);
    bool writeItemPath(const QString& itemKey, const QString& relativePath);
    bool writeGroupCount(const QString& group, const QString& count);
    // Numbers the group next in the summary and counts it there; the group
    // then is known (with an empty count), so it is added only once.
    bool AddGroupToSummary(const QString& group);
    // Writes what `source` says of the items: the time of each changed one;
    // the group's count, the path and the time of each new one, its group
    // added to the summary when this manifest lacks it. False at the first
    // value missing in `source` or write that fails.
    bool takeItems(const FileManifest& source, const QStringList& changed, const QStringList& added);

    // The group of an item key: the text in front of its first "_File_";
    // empty when it holds none.
    static QString groupOfKey(const QString& itemKey);
    // "%s_File_%.3d", and "FileGroup_%.3d" (three digits, more from 1000 on).
    static QString itemKey(const QString& group, int number);
    static QString summaryKey(int number);

private:
    bool readGroup(const kelto::win::IniDocument& document, const QString& group);
    bool write(const QString& section, const QString& key, const QString& value);

    std::map<QString, QString> m_times;
    std::map<QString, QString> m_paths;
    std::map<QString, QString> m_groups;
    QString m_file;
};
