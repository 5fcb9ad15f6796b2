#pragma once
#include "installer/setup/work/InstallWorkContent.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one rule for the files the installer puts outside its own folder (the
// system, Windows and AutoCAD folders), for plain copies and the "backup"
// mirror alike. Such a target is the installer's only while a record says
// so: "placed" (nothing was there; an uninstall removes it) or "saved" (a
// copy of what was there; an uninstall puts it back). A target without a
// record belongs to someone else and no uninstall touches it.
//
// A record is written before its target changes, and it goes only after
// the target is gone or back as it was: a run stopped in between never
// makes our file look like someone else's, nor someone else's like ours.
class OutsideFileRule {
public:
    enum class Record { None, Placed, Saved };

    // One step of the plan: a file pair for one of the plan's file lists.
    struct FileStep {
        WeightedList<WorkFilePair> InstallWorkContent::*list;
        WorkFilePair pair;
        bool operator==(const FileStep& other) const
        {
            return list == other.list && pair.first == other.pair.first && pair.second == other.pair.second;
        }
    };
    // One folder for one of the plan's folder lists.
    struct FolderStep {
        WeightedList<QString> InstallWorkContent::*list;
        QString folder;
    };
    struct Steps {
        QList<FolderStep> folders;
        QList<FileStep> files;
    };

    // Where the records of the targets of the installation in `root` lie.
    explicit OutsideFileRule(const QString& root);

    // "<installation folder>outside-backup/<target path>.placed"
    QString placedRecordOf(const QString& target) const;
    // "<installation folder>outside-backup/<target path>.bak", the saved
    // copy of a plain copy's target (the mirror keeps its own beside it).
    QString savedRecordOf(const QString& target) const;
    // Whether `target` lies outside the installation folder.
    bool isOutside(const QString& target) const;

    // The record of `target` on disk; `saved` is where its saved copy lies.
    Record recordOf(const QString& target, const QString& saved) const;
    static bool mayDelete(Record record) { return record == Record::Placed; }

    // Puts `source` at `target`. `marker`, an empty file, becomes the placed record.
    Steps installSteps(Record record, bool targetExists, const QString& source, const QString& target,
                       const QString& saved, const QString& marker) const;
    // Takes `target` back: `installed` is the installation's copy of it,
    // which stays while the target stays. A target whose bytes are no longer
    // what the installation placed was changed by someone else since: it
    // stays as it is and only the record goes, for the file is not ours any more.
    Steps uninstallSteps(Record record, const QString& installed, const QString& target, const QString& saved,
                         bool stillPlaced = true) const;

    // Removes a folder the install made above its own folder, once empty.
    Steps uninstallFolderSteps(const QString& folder) const;

    // Adds the steps to `work`, each folder once.
    static void apply(const Steps& steps, InstallWorkContent& work);

private:
    QString recordPathOf(const QString& target, const QString& suffix) const;
    // The record folders below "outside-backup/" that hold `record`.
    QStringList recordFolders(const QString& record) const;

    QString m_root;
    QString m_records;
};
