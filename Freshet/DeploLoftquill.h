#pragma once
#include <QString>

// Deploys the OrCAD plug-in after its files were updated: copies the
// integration's Tcl scripts into OrCAD's script folder and fills the
// plug-in library's path into the script template there. The folders come
// from the registry (OrCAD's from its design file type's icon, the
// integration's and the version's plug-in folder from their "InstallDir").
// `cadVersion` names the plug-in folder when OrCAD's current version cannot
// be read. False at the first step that fails (a script that cannot be
// copied fails too); scripts copied until then stay.
bool DeploLoftquill(const QString& cadVersion);

// The folder above the folder named "tools" in `iconPath` (its first such
// folder); the path as it is when it has none; empty when nothing stands
// before "tools". Separators may be "\" or "/".
QString folderAboveTools(const QString& iconPath);
// The plug-in's registry key for OrCAD's current version `curVer` (such as
// "OrCAD.SimObj.16.6" gives "SOFTWARE\Kelto10OrCad16x"), or, when `curVer`
// is not known, for the CAD version 16.5 or 16.6; empty when there is none.
QString pluginVersionKey(const QString* curVer, const QString& cadVersion);
