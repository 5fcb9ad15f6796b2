#pragma once
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CommonThread.h"
#include "installer/setup/work/OutsideFileRule.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QStringList>

class ComManager;
class InstallWorkContentQueue;

// A collecting worker: turns folders of the package (install) or of the
// installation (uninstall) into the steps of its plan. Besides the plain copy
// of a tree, folder names have a meaning: "system32", "windows" and "local"
// also go to the system, Windows and AutoCAD folders, modules in "register"
// are registered, and a "backup" folder in a system or Windows tree replaces
// files of the folder holding it, keeping a ".bak" of each. Folder paths end
// in "/"; ".svn" entries are never collected.
//
// Every file placed outside the installation folder, by a plain copy or
// through a "backup" folder, follows `OutsideFileRule`: what was there is
// saved and comes back, what was not there is recorded and goes, and what
// the install neither saved nor placed is never touched.
class ThreadParser : public CommonThread {
    Q_OBJECT
public:
    ThreadParser(InstallProgressSink* page, ComManager* manager, InstallWorkContentQueue* output);

    bool collectTree(const QString& source, const QString& target);
    void addDirectories(const QStringList& folders);
    // Either list may be null. A "backup" folder is walked only with `includeBackup`.
    bool collectTreeCopy(WeightedList<WorkFilePair>* files, WeightedList<QString>* folders, const QString& source,
                         const QString& target, bool includeBackup);
    bool classifySpecialFolder(const QString& source, const QString& target);
    bool collectBackups(const QString& source, const QString& realTarget, const QString& mirror);
    // Modules that export "DllRegisterServer" are registered at their target;
    // anything else is copied. The files are probed, never loaded.
    bool collectRegisterDlls(const QString& source, const QString& target);

    // The outside-file rule of the installation folder being worked on.
    static OutsideFileRule outsideRule();

    // The plan being collected.
    InstallWorkContent& work() { return *m_apWork; }
    // A file the package must hold is missing: the collection fails naming it.
    void noteMissingFile(const QString& file);
    // The collection goes on to its end but fails with `reason`.
    void refuse(const QString& reason);
    // Fills the template `templateName` found below `folder` into `output`
    // (see `QToolkit::fillTemplateAt`); when it cannot, the collection fails
    // naming what is missing or why.
    bool fillTemplate(const QString& output, const QString& templateName, const QString& folder,
                      const QToolkit::Replacements& replacements);
    // A folder of this run for files that the collection generates (menus,
    // LISP files), which then reach their places through file pairs: the
    // package may be read-only. It goes with the worker.
    QString scratchFolder();

    // The folders above the installation folder (`ancestors`, shortest
    // first, the installation folder itself among them): the install records
    // those it will make, the uninstall removes those recorded once empty.
    virtual void collectFoldersAboveRoot(const QStringList& ancestors) = 0;

public slots:
    // `source`: a package "backup" folder; `mirror`: its copy in the
    // installation; `target`: the real folder whose files it replaces.
    virtual bool collectDirectory(const QString& source, const QString& mirror, const QString& target) = 0;

protected:
    // A copy of `source` to `target`, which lies outside the installation
    // folder; `saved` is where a copy of what was there is kept.
    virtual void collectOutsideFile(const QString& source, const QString& target, const QString& saved) = 0;
    // A copy into `files`, the plain copies going through the outside rule.
    void appendFile(WeightedList<WorkFilePair>* files, const QString& source, const QString& target);
    static void appendOnce(WeightedList<QString>& folders, const QString& folder);
    static bool exists(const QString& path) { return QFileInfo::exists(path); }
    // `ancestors` without the installation folder and what lies in it.
    static QStringList foldersAboveRoot(const QStringList& ancestors);

    // Collects the plan for the whole tree through `collect`, then hands it
    // on followed by the end item. A failed collection hands on only the end
    // item, so the executor ends, and shows `failureText`.
    bool runCollection(bool (ComManager::*collect)(ThreadParser*), const QString& statusText,
                       const QString& failureText);

    ComManager* m_pComManager;
    InstallWorkContentQueue* m_pOutput;

private:
    std::unique_ptr<QTemporaryDir> m_scratch;
    bool m_bRefused = false;
    bool collectSpecialFolder(const QFileInfo& entry, const QString& source, const QString& target);
};
