#pragma once
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

// The demo's installation, as the installer leaves it on a user's machine,
// in a folder of the run: a copy of the staged tree with the demo client at
// the platform folder's "bin/Vellumhub", and a registry store of its own
// (KELTO_REGISTRY_DIR) holding what the installer writes: the platform's and
// the tree's "InstallDir", the "LocaleFile", AutoCAD 2018's application that
// loads Draftlink at start-up, and Solidbridge registered by `regsvr32 /s`.
class DemoInstall {
public:
    // The installation in `folder`, its client the program `client`.
    DemoInstall(QString folder, QString client);

    // Lays out the tree and writes the registry; false, with the reason, when
    // a part could not be made.
    bool make(QString& error);

    QString root() const { return m_folder + QStringLiteral("/tree"); }
    QString platformFolder() const { return root() + QStringLiteral("/common/platform"); }
    QString clientProgram() const { return platformFolder() + QStringLiteral("/bin/Vellumhub"); }
    QString logFolder() const { return platformFolder() + QStringLiteral("/bin/Log"); }
    QString draftlinkModule() const;
    QString solidbridgeModule() const;
    QString registryFolder() const { return m_folder + QStringLiteral("/registry"); }
    // The files of the tree that the run added or changed since make().
    QStringList writtenFiles() const;

private:
    bool copyTree(QString& error) const;
    bool placeClient(QString& error) const;
    bool writeRegistry(QString& error) const;
    bool registerSolidbridge(QString& error) const;
    QHash<QString, QPair<qint64, QDateTime>> listFiles() const;

    QString m_folder;
    QString m_client;
    QHash<QString, QPair<qint64, QDateTime>> m_installed;
};
