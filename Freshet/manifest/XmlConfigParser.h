#pragma once
#include "shared/locale/XmlParser.h"

#include <QString>
#include <QStringList>

#include <map>

// Reads "UpdateConfig.xml": the groups of installed paths and the folder of
// the update tree on the FTP server.
//
//   <root>
//     <groups><group name="GlobalCommon"><path>$(%InstallDir%)common\</path></group></groups>
//     <ftp><rootfolder>/plm/update</rootfolder></ftp>
//   </root>
//
// A path entry's key is the group's name, "_Path_" and the entry's position
// among all child nodes of its group (comments counted), from 1.
class XmlConfigParser : public XmlParser {
public:
    // A file that does not load is reported in a box with its path. False
    // for another document element, a group without a name, or an "ftp"
    // element without a non-empty "rootfolder".
    bool Parse(const QString& path);

    bool loaded() const { return m_loaded; }
    const QStringList& groupNames() const { return m_groupNames; }
    QStringList groupPaths(const QString& group) const;
    const QString& rootFolder() const { return m_rootFolder; }

    // A path entry with every "$(%InstallDir%)" standing for `installRoot`
    // and "/" for "\"; whether it holds one.
    static QString expandInstallDir(const QString& entry, const QString& installRoot);
    static bool mentionsInstallDir(const QString& entry);

private:
    bool readGroups(const kelto::xml::XmlNode& groups);
    bool readFtp(const kelto::xml::XmlNode& ftp);

    QStringList m_groupNames;
    std::map<QString, QString> m_paths;
    QString m_rootFolder;
    bool m_loaded = false;
};
