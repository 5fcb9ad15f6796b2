#pragma once
#include "testing/ScopedEnvironment.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A workstation for the installer inside one folder: a registry store that
// knows AutoCAD 2018 and SolidWorks, AutoCAD's own folder with a font of its
// own, the system and Windows folders, and the installer's tables pointed at
// a package as when its Setwise runs. Installations go to "Kelto/" in the
// folder. Made before the wizard; lives while it runs.
class SetwiseWorkstation {
public:
    SetwiseWorkstation(const QString& folder, const QString& packageRoot);

    // The installation folder the wizard is given, with a trailing "/".
    QString installRoot() const { return m_folder + QStringLiteral("/Kelto/"); }
    QString acadFolder() const { return m_folder + QStringLiteral("/AutoCAD 2018"); }
    QString registryFolder() const { return m_folder + QStringLiteral("/registry"); }
    // Empty when nothing is left of an installation: the installation folder
    // gone, the registry and the folders outside as they were at the
    // start; else what differs.
    QString leftBehind() const;

private:
    void makeRegistry() const;
    void makeOutsideFolders() const;
    void pointTablesAt(const QString& packageRoot) const;
    QMap<QString, QByteArray> outsideHashes() const;

    QString m_folder;
    kelto::testing::ScopedEnvironment m_environment;
    QMap<QString, QByteArray> m_registryAtStart;
    QMap<QString, QByteArray> m_outsideAtStart;
};
