#pragma once
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/work/InstallWorkRecords.h"

#include <QList>

#include <memory>

// The AutoCAD side of the family: as the group, the shared files of every
// AutoCAD version and, on its removal, the fonts taken back out of each
// AutoCAD folder; as the base of the version components, the ARX load keys,
// the menu and LISP files generated from templates, and the fonts copied into
// AutoCAD's fonts folder.
class InstallComponentAcad : public InstallComponent {
public:
    InstallComponentAcad(const QString& name, int type);

    bool detect() override;
    bool collectInstallSteps(InstallWorkContent& work) override;
    bool collectUninstallSteps(InstallWorkContent& work) override;

    // Lists the ARX subkey of `m_szAppsKey` with "LOADCTRLS", "LOADER" and
    // "REGPATH"; an empty path lists them for removal.
    virtual bool registerArx(ThreadParser* worker, const QString& arxPath);
    virtual void menuSupportPaths(QString& menuPath, QString& supportFile, const QString& fileName);
    virtual void fontDirs(QString& from, QString& to, bool fromPackage);

    // The version components whose AutoCAD folders the group's fonts went to.
    void setVersions(const QList<std::weak_ptr<InstallComponentAcad>>& versions) { m_lstVersions = versions; }

    int m_nType;
    QString m_szAppsKey;

protected:
    QString sourceFolder() const override;
    // "<folder>name", with one "/" between them whether or not `folder` ends in one.
    static QString inFolder(const QString& folder, const QString& name);

private:
    QList<std::weak_ptr<InstallComponentAcad>> m_lstVersions;
};
