#pragma once
#include "installer/setup/components/InstallComponent.h"

// The SolidWorks add-in. It applies where SolidWorks left values in the
// registry, or where the integration is installed.
class InstallComponentSolidWorks : public InstallComponent {
public:
    InstallComponentSolidWorks();

    bool detect() override;
    bool collectLeafInstallSteps() override;
    bool collectLeafUninstallSteps() override;

protected:
    QString sourceFolder() const override;
    QStringList requiredFiles() const override;
};
