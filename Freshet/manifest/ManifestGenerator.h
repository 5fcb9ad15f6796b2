#pragma once
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/trust/ItemPolicy.h"

#include <QString>

#include <map>

// Builds the local manifest "settings.ini" from the installed files that the
// groups of "UpdateConfig.xml" name: a path entry is a file, or a folder
// (ending with "\") scanned with its sub-folders, hidden ones included, but
// without hidden files. "$(%InstallDir%)" in an entry stands for the install
// root. A file reached twice is listed once; a group's items are numbered in
// the ordinal order of their relative paths. A file in a place that the item
// policy refuses (the updater's own files) is left out, as every workstation
// would refuse it. The file is written in one save,
// with the bytes that writing it key by key would give.
class ManifestGenerator {
public:
    ManifestGenerator(UpdaterFiles files, QString installRoot);

    // An existing manifest is replaced only when the user agrees.
    bool GenerateManifest();

private:
    using Items = std::map<QString, QString>;   // relative path -> time

    void addEntry(const QString& entry, Items& items) const;
    void addFile(const QString& path, Items& items) const;
    void scanFolder(const QString& folder, Items& items) const;
    bool confirmReplace(const QString& target) const;

    UpdaterFiles m_files;
    QString m_root;
    ItemPolicy m_policy;
};
