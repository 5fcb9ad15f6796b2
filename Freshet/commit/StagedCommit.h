#pragma once
#include "Freshet/commit/UpdateJournal.h"

#include <QString>
#include <QStringList>

// Puts staged files in place of installed ones so that a run broken anywhere,
// even killed, leaves the install tree exactly as before or as after. The
// journal is written (atomically) before anything is touched; each file then
// moves by rename on one file system, its old version into the backups. A
// rollback moves the backups back and removes what the run added; finishing
// drops the backups. Every start settles a journal it finds: an unfinished
// commit is rolled back, a finished one loses its backups. Each step is
// repeatable, so a kill during settling is settled at the next start.
//
// Below the work folder: "UpdateJournal", "Staged/" (new files, mirroring
// their relative paths) and "Backup/" (the replaced files, mirroring the
// staged paths).
class StagedCommit {
public:
    // `places`: the folders outside the tree that this run may write (the
    // journal's own "place" lines are not trusted: whoever can write the
    // work folder could name any folder there).
    StagedCommit(QString installRoot, QString workFolder, const QStringList& places = {});

    QString stagedFolder() const;
    // Where the backup of the file staged at `staged` goes.
    QString backupFor(const QString& staged) const;
    bool hasJournal() const;
    QString journalPath() const;

    // Writes the journal, creates its folders and moves every file in place.
    // False with the reason when a step fails; the caller rolls back.
    bool commit(const UpdateJournal& journal, QString& reason);
    // Adds `more` to the commit under way (the journal first) and moves its
    // files in place; a rollback then undoes both.
    bool commitMore(const UpdateJournal& more, QString& reason);
    // Records that the commit stands, then drops backups, staged files and journal.
    bool finish();
    // Undoes the journal's commit as far as it went, then forgets it.
    bool rollBack();
    // What every start does first; false when a journal is there but cannot
    // be read or settled (then nothing is touched).
    bool settle();
    // Removes staged files and backups, unless a journal is there: its
    // backups may be all that is left of the files it replaced.
    void clearWorkFiles() const;

private:
    void dropWorkFiles() const;
    std::optional<UpdateJournal> readJournal() const;
    // A path of this tree or work folder as the journal holds it, and back.
    QString anchored(const QString& path) const;
    QString resolved(const QString& path) const;
    UpdateJournal mapped(UpdateJournal journal, QString (StagedCommit::*map)(const QString&) const) const;
    bool record(const UpdateJournal& journal, QString& reason) const;
    bool apply(const UpdateJournal& journal, QString& reason) const;
    bool isInside(const QString& path, const QString& folder) const;
    bool names(const UpdateJournal& journal) const;
    bool moveInPlace(const UpdateJournal::Entry& entry, QString& reason) const;
    bool putBack(const UpdateJournal::Entry& entry) const;

    QString m_root;
    QString m_work;
    QStringList m_places;
};
