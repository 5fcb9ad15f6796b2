#pragma once
#include <QString>

// The installer's path table: where the package lies, where the installation
// goes and the Windows folders, each a ready-made string, so that components
// and workers name folders by entry instead of building paths. Every folder
// entry ends in "/". The target entries are empty until `initTargetTable`.
class QFileTool {
public:
    // The table of the running installer, made on first use.
    static QFileTool& instance();
    // A table for an installer at `appFilePath` in a package rooted at `packageRoot`.
    QFileTool(const QString& appFilePath, const QString& packageRoot);
    virtual ~QFileTool() = default;

    // Makes `folder` the installation folder of every target entry. It must
    // be absolute; a missing trailing "/" is added. False (and the target
    // entries unchanged) for a relative or empty folder.
    bool initTargetTable(const QString& folder);
    // Lays the source entries out below `packageRoot`.
    void initSourceTable();

    QString systemDir;
    QString windowsDir;
    QString appFilePath;
    QString appFileName;

    QString tgtRootDir;
    QString tgtInstallerExe;
    QString tgtBootpadExe;
    QString tgtDocDir;
    QString tgtCommonDir;
    QString tgtPluginDir;
    QString tgtPlatformDir;
    QString tgtAcadDir;
    QString tgtAcadCommonDir;
    QString tgtAcad2017Dir;
    QString tgtAcad2018Dir;
    QString tgtSolidWorksDir;

    QString packageRoot;
    QString srcBootpadExe;
    QString srcDocDir;
    QString srcCommonDir;
    QString srcPluginDir;
    QString srcPlatformDir;
    QString srcAcadDir;
    QString srcAcadCommonDir;
    QString srcAcad2017Dir;
    QString srcAcad2018Dir;
    QString srcSolidWorksDir;

    // The launcher's program name here (the Windows build's "Bootpad.exe").
    static const QString kBootpadName;

private:
    // The entries that the package layout fills below one root.
    struct PackageEntries {
        QString& bootpad;
        QString& doc;
        QString& common;
        QString& plugin;
        QString& platform;
        QString& acad;
        QString& acadCommon;
        QString& acad2017;
        QString& acad2018;
        QString& solidWorks;
    };
    static void layOutPackage(const QString& root, PackageEntries entries);
};
