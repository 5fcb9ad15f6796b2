/*
 * Reads the update configuration into group names, path entries and the server's root folder.
 * Parse clears the results of an earlier call, loads the document and hands its "groups" and "ftp"
 * elements to their readers; other elements are skipped. Only a complete pass marks the object as
 * loaded, and a failed one can leave groups read up to that point.
 */
#include "Freshet/manifest/XmlConfigParser.h"

#include "platform/xml/XmlError.h"
#include "shared/modal/ModalBox.h"

#include <glog/logging.h>

using kelto::xml::XmlNode;

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

void tellUser(const std::string& caption, const std::string& message)
{
    ModalBox::show(nullptr, text(caption), text(message), QMessageBox::Ok, QMessageBox::Information);
}

} // namespace

bool XmlConfigParser::Parse(const QString& path)
{
    m_groupNames.clear();
    m_paths.clear();
    m_rootFolder.clear();
    m_loaded = false;
    // Only a failure in this call reaches the user through tellUser; a document of the wrong shape
    // gives false without a box.
    if (!Load(path.toStdString(), tellUser))
        return false;
    try {
        const auto root = documentElement();
        if (!root || root->name() != "root")
            return false;
        for (const XmlNode& child : root->children()) {
            if (child.name() == "groups" && !readGroups(child))
                return false;
            // The element may be absent: parsing then succeeds with an empty root folder.
            if (child.name() == "ftp" && !readFtp(child))
                return false;
        }
    } catch (const kelto::xml::XmlError& error) {
        LOG(WARNING) << "update configuration " << path.toStdString() << " not read: " << error.what();
        return false;
    }
    m_loaded = true;
    return true;
}

bool XmlConfigParser::readGroups(const XmlNode& groups)
{
    for (const XmlNode& group : groups.children()) {
        if (group.name() != "group")
            continue;
        QString name;
        bool named = false;
        for (const XmlNode& attribute : group.attributes()) {
            if (attribute.name() == "name") {
                name = text(attribute.value());
                named = true;
            }
        }
        // The flag tells a missing attribute from an empty one; only the missing one fails.
        if (!named)
            return false;
        m_groupNames << name;
        int position = 0;
        for (const XmlNode& entry : group.children()) {
            // Counted before the name is tested: a comment followed by two paths gives the keys
            // "_Path_002" and "_Path_003".
            ++position;
            if (entry.name() == "path")
                m_paths[name + QStringLiteral("_Path_%1").arg(position, 3, 10, QLatin1Char('0'))] = text(entry.text());
        }
    }
    return true;
}

bool XmlConfigParser::readFtp(const XmlNode& ftp)
{
    for (const XmlNode& child : ftp.children()) {
        if (child.name() == "rootfolder") {
            m_rootFolder = text(child.text());
            // The first "rootfolder" decides, and later ones are not looked at.
            return !m_rootFolder.isEmpty();
        }
    }
    return false;
}

QStringList XmlConfigParser::groupPaths(const QString& group) const
{
    QStringList paths;
    const QString prefix = group + QStringLiteral("_Path_");
    // The padded positions make the string order of the keys the document order, up to position
    // 999.
    for (auto entry = m_paths.lower_bound(prefix); entry != m_paths.end() && entry->first.startsWith(prefix); ++entry)
        paths << entry->second;
    return paths;
}

namespace {

const QString installDirMacro = QStringLiteral("$(%InstallDir%)");

} // namespace

QString XmlConfigParser::expandInstallDir(const QString& entry, const QString& installRoot)
{
    QString path = entry;
    // The macro brings its own "/", so "$(%InstallDir%)\common" gets a doubled slash, which the
    // cleaning in ManifestGenerator::addFile folds. Backslashes in the root are turned as well, as
    // they are replaced last.
    return path.replace(installDirMacro, installRoot + QLatin1Char('/')).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool XmlConfigParser::mentionsInstallDir(const QString& entry)
{
    return entry.contains(installDirMacro);
}
