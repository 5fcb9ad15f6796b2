#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class InstallWorkContent;
class ThreadParser;

// One installable unit of the product family (the family itself is the
// tree's root): its registration data, whether it applies to this computer
// and is installed, and the install and uninstall steps it appends to the
// plan of the running collection. Components change nothing on disk or in the
// registry while collecting; generated files go to the worker's scratch folder.
class InstallComponent : public QObject {
public:
    explicit InstallComponent(const QString& name);

    // Fills the registration data, reads the installed state and answers
    // whether the component applies to this computer. The root's.
    virtual bool detect();
    virtual bool collectLeafInstallSteps() { return true; }
    virtual bool collectLeafUninstallSteps() { return true; }
    // The shared steps of a component with children (the root's here).
    virtual bool collectInstallSteps(InstallWorkContent& work);
    virtual bool collectUninstallSteps(InstallWorkContent& work);
    virtual void setState(int state) { m_nState = state; }
    // Adds the byte size of the component's source folder.
    virtual void addSourceSize(qint64* counter);

    void addDirectory(ThreadParser* worker, const QString& folder);
    void addUninstallEntry(ThreadParser* worker);
    void addInstallDirEntry(ThreadParser* worker);
    void addLocaleEntries(ThreadParser* worker);
    bool isInstalledInRegistry();
    // Whether `m_szAcadLocation` names a folder: detection leaves it empty
    // without AutoCAD's key and "error/" without its value.
    bool hasAcadLocation() const;

    // The command stored as "UninstallString": the installed Setwise.
    static QString installedSetwise();
    // The locale's resource folder below the installation folder by the
    // language of the default locale: "Local/zh_CN/", "Local/en_US/", or the
    // installation folder itself.
    static QString localeResPath(const QString& rootDir);

    int m_nState = 0;
    bool m_bInstalled = false;
    bool m_bAvailable = false;
    QString m_szName;
    // Where a package folder named "local" goes; empty but for the AutoCAD
    // version components.
    QString m_szAcadLocation;
    QString m_szKey;
    QString m_szInstallDir;
    QString m_szDisplayIcon;
    QString m_szDisplayName;
    QString m_szDisplayVersion;
    QString m_szPublisher;
    QString m_szComponentDir;
    QString m_szUninstallString;
    QString m_szRegKey;
    QString m_szRegInstallDir;

protected:
    void setRegistration(const QStringList& keyLevels, const QString& displayName, const QString& displayVersion,
                         const QString& publisher);
    // The folder whose size `addSourceSize` counts.
    virtual QString sourceFolder() const;
    // The package's files without which the installed component cannot work.
    virtual QStringList requiredFiles() const { return {}; }
    // False, naming each missing file in the worker's failure, when the
    // package lacks one of `requiredFiles`: such a package would install
    // "successfully" and leave keys that name files that are not there.
    bool packageHoldsRequiredFiles(ThreadParser* worker) const;
    // Sets the folders and appends the uninstall entry and the "InstallDir"
    // value of a component installed into `componentDir`.
    void addRegistration(ThreadParser* worker, const QString& componentDir);
    // The folder and the installed tree of `folder`, for removal.
    bool collectInstalledTree(ThreadParser* worker, const QString& folder);
    // The removal of a leaf installed into `folder`: its tree, its uninstall
    // entry and its "InstallDir" value.
    bool collectLeafRemoval(ThreadParser* worker, const QString& folder);
};

// The text of `source` in the installer's translation context of the components.
QString componentText(const char* source);
