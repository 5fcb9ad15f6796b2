#pragma once
#include "installer/setup/work/ThreadParser.h"

// Collects the uninstall steps from the installed tree: files saved by the
// install are restored and their saved copies removed; what had no
// predecessor is removed.
class ThreadUninstallParser : public ThreadParser {
    Q_OBJECT
public:
    using ThreadParser::ThreadParser;

    bool doWork() override;
    void collectFoldersAboveRoot(const QStringList& ancestors) override;

public slots:
    bool collectDirectory(const QString& source, const QString& mirror, const QString& target) override;

protected:
    void collectOutsideFile(const QString& source, const QString& target) override;

private:
    // Removes a saved copy or a placement record of an outside file, and
    // the folders that held it once they are empty.
    void removeOutsideRecord(const QString& record);
    bool collectRestore(const QFileInfo& entry, const QString& mirror, const QString& target);
};
