#pragma once
#include "installer/setup/components/InstallComponentAcad.h"

class QFileTool;

// One supported AutoCAD version: it applies where that AutoCAD is present,
// or where it is installed (so that it can still be removed after AutoCAD
// was). Its install registers the ARX module, generates the menu and the
// document LISP file, copies the fonts into AutoCAD's fonts folder and its
// own folder into the installation.
class InstallComponentAcadVersion : public InstallComponentAcad {
public:
    struct Version {
        const char* year;
        const char* displayVersion;
        const char* productKey;
        QString QFileTool::*sourceDir;
        QString QFileTool::*targetDir;
        const char* arxFile;
        const char* lispFile;
    };

    explicit InstallComponentAcadVersion(const Version& version);

    bool detect() override;
    bool collectLeafInstallSteps() override;
    bool collectLeafUninstallSteps() override;

    // "AcadLocation" of the product key, with "/" and a trailing "/".
    bool readAcadLocation(const QString& productKey);
    // Generates the menu and the LISP file into the worker's scratch folder
    // (their copies into the installation are added to `generated`), lists
    // the ARX registration and copies the fonts into AutoCAD's fonts folder.
    bool installArx(const QString& sourceDir, const QString& targetDir, const QString& arxFile,
                    const QString& lispFile, bool fromPackage, QList<WorkFilePair>& generated);
    bool generateMenu(bool fromPackage, QList<WorkFilePair>& generated);
    bool generateLsp(const QString& lispFile, const QString& sourceDir, const QString& targetDir,
                     QList<WorkFilePair>& generated);

protected:
    QString sourceFolder() const override;
    QStringList requiredFiles() const override;

private:
    const Version& m_version;
};

class InstallComponentAcad2017 : public InstallComponentAcadVersion {
public:
    InstallComponentAcad2017();
};

class InstallComponentAcad2018 : public InstallComponentAcadVersion {
public:
    InstallComponentAcad2018();
};
