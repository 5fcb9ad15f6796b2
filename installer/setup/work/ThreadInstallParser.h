#pragma once
#include "installer/setup/work/ThreadParser.h"

// Collects the install steps. A file replaced through a "backup" folder is
// saved as "<name>.bak" in the installed copy of that folder; any other
// outside target that already exists is saved below the installation
// folder. Where such a saved copy or a placed record is already there, the
// target is the installation's own and is replaced without being saved.
class ThreadInstallParser : public ThreadParser {
    Q_OBJECT
public:
    using ThreadParser::ThreadParser;

    bool doWork() override;
    void collectFoldersAboveRoot(const QStringList& ancestors) override;

public slots:
    bool collectDirectory(const QString& source, const QString& mirror, const QString& target) override;

protected:
    void collectOutsideFile(const QString& source, const QString& target, const QString& saved) override;

private:
    QString placedMarker();
    bool collectReplacement(const QFileInfo& entry, const QString& source, const QString& mirror,
                            const QString& target);
};
