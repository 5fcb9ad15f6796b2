#pragma once
#include <QObject>
#include <QString>

// One installable unit of the product family, with its registration data.
// The collecting workers read the name and the AutoCAD folder of the
// component whose steps they collect.
class InstallComponent : public QObject {
public:
    explicit InstallComponent(const QString& name) : m_szName(name) {}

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
};
