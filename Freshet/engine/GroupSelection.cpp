/*
 * Chooses the manifest groups an update covers, in one of two ways. forCad builds group names from
 * the CAD name and version and checks them against the remote manifest; fromConfiguration keeps
 * the configured groups whose paths are present on this workstation. In both, no value means the
 * choice failed, which differs from a list that is merely empty.
 */
#include "Freshet/engine/GroupSelection.h"

#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/manifest/FileManifest.h"
#include "Freshet/manifest/XmlConfigParser.h"

#include <QFileInfo>

#include <algorithm>

namespace GroupSelection {

namespace {

const QString globalCommon = QStringLiteral("GlobalCommon");

// An entry with "$(%InstallDir%)" names its path as the manifest's
// generation reads it; any other is appended to the install root.
bool entryExists(QString entry, const QString& installRoot)
{
    if (entry.endsWith(QLatin1Char('\\')))
        entry.chop(1);
    if (XmlConfigParser::mentionsInstallDir(entry))
        return QFileInfo::exists(XmlConfigParser::expandInstallDir(entry, installRoot));
    // No separator is put between root and entry, so one of the two has to bring it.
    entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo::exists(installRoot + entry);
}

} // namespace

// Compares with case: "word" does not count as an office name.
bool isOfficeName(const QString& cadName)
{
    return cadName == QLatin1String("Word") || cadName == QLatin1String("Excel")
           || cadName == QLatin1String("Project");
}

std::optional<QStringList> forCad(const QString& cadName, const QString& cadVersion, const FileManifest& remote)
{
    if (!remote.hasGroup(globalCommon))
        return std::nullopt;
    QStringList groups{globalCommon};
    if (cadName == QLatin1String("CAPP") || isOfficeName(cadName))
        return groups;
    // The normalized name goes into both group names: "PROE" with version "5" asks for
    // "ProE_Common" and "ProE_5".
    const QString name = UpdateCommandLine::NormalizeCadName(cadName);
    const QString common = name + QStringLiteral("_Common");
    if (!remote.hasGroup(common))
        return std::nullopt;
    groups << common;
    const QString version = name + QLatin1Char('_') + cadVersion;
    // A version without files of its own is no error; the shared groups are still updated.
    if (remote.hasGroup(version))
        groups << version;
    return groups;
}

std::optional<QStringList> fromConfiguration(const QString& configuration, const QString& installRoot)
{
    XmlConfigParser parser;
    if (!parser.Parse(configuration))
        return std::nullopt;
    QStringList groups;
    for (const QString& group : parser.groupNames()) {
        const QStringList entries = parser.groupPaths(group);
        // One missing path drops the whole group, so a program only partly present here is not
        // updated.
        if (std::all_of(entries.begin(), entries.end(),
                        [&](const QString& entry) { return entryExists(entry, installRoot); }))
            groups << group;
    }
    return groups;
}

} // namespace GroupSelection
