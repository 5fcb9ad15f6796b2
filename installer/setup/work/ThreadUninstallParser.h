#pragma once
#include "installer/setup/work/ThreadParser.h"

// Collects the uninstall steps from the installed tree: files saved by the
// install are restored and their saved copies removed; what the install
// placed where nothing was is removed; anything else outside stays.
class ThreadUninstallParser : public ThreadParser {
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
    bool collectRestore(const QFileInfo& entry, const QString& mirror, const QString& target);
};
