#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class FileManifest;

// Which groups of the remote manifest a run updates.
namespace GroupSelection {

// Office programs take only the files every program shares.
bool isOfficeName(const QString& cadName);

// The plug-in mode's groups: "GlobalCommon" and, unless `cadName` is "CAPP"
// or an office program, "<CAD>_Common" (both required) and "<CAD>_<version>"
// when the remote manifest has it. "ProE" in any case is written "ProE".
std::optional<QStringList> forCad(const QString& cadName, const QString& cadVersion, const FileManifest& remote);
// The administrator's groups: those of the configuration whose path entries
// all exist below the install root (a group without entries counts).
std::optional<QStringList> fromConfiguration(const QString& configuration, const QString& installRoot);

} // namespace GroupSelection
