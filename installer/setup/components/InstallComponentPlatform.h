#pragma once
#include "installer/setup/components/InstallComponent.h"

// The client program and its shared files. Its files come with the root's
// copy of the package's "common/"; its "InstallDir" value is where both CAD
// plug-ins look for the client.
class InstallComponentPlatform : public InstallComponent {
public:
    InstallComponentPlatform();

    bool detect() override;
    bool collectLeafInstallSteps() override;
    bool collectLeafUninstallSteps() override;

protected:
    QString sourceFolder() const override;
    QStringList requiredFiles() const override;
};
