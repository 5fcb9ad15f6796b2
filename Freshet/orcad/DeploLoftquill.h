#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// What the OrCAD plug-in's deployment puts into OrCAD's folder after the
// plug-in's files were updated: the integration's Tcl scripts, for OrCAD's
// script folder, with the plug-in library's path filled into the script
// template. The update installs them as part of its journaled commit, so a
// failure or a kill puts back what they replaced.
struct ScriptDeployment {
    QString orcadFolder;
    // Path below OrCAD's folder ("/tools/capture/tclscripts/...") -> bytes.
    std::map<QString, QByteArray> files;
};

// The deployment for this machine. The folders come from the registry
// (OrCAD's from its design file type's icon, the integration's and the
// version's plug-in folder from their "InstallDir"); `cadVersion` names the
// plug-in folder when OrCAD's current version cannot be read. None at the
// first step that fails (also a script that cannot be read).
std::optional<ScriptDeployment> DeploLoftquill(const QString& cadVersion);

// OrCAD's folder on this machine (above "tools" in its design file type's
// icon); empty when the registry does not name one.
QString OrcadFolder();

// The folder above the folder named "tools" in `iconPath` (its first such
// folder); the path as it is when it has none; empty when nothing stands
// before "tools". Separators may be "\" or "/".
QString folderAboveTools(const QString& iconPath);
// The plug-in's registry key for OrCAD's current version `curVer` (such as
// "OrCAD.SimObj.16.6" gives "SOFTWARE\Kelto10OrCad16x"), or, when `curVer`
// is not known, for the CAD version 16.5 or 16.6; empty when there is none.
QString pluginVersionKey(const QString* curVer, const QString& cadVersion);
