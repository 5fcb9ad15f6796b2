#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The record of one update's commit, written before the first installed file
// is touched: the folders the commit creates, and for each file its target,
// the staged new file and the place its backup goes. Whoever finds the
// journal after a broken run can put the tree back exactly.
//
//   kelto-update-journal 1
//   state committing            (or "committed")
//   place <path>                (a folder outside the install tree that
//                                the commit may write, such as OrCAD's)
//   folder <path>
//   entry <existed 0|1>\t<target>\t<staged>\t<backup>
//
// Paths are in UTF-8, without tabs or line breaks, and begin with "/"
// (absolute, for the places) or with an anchor, "{root}/" for the install
// root or "{work}/" for the work folder: a journal stays true when the
// installation is moved before it is settled.
struct UpdateJournal {
    static const QString kRootAnchor;
    static const QString kWorkAnchor;

    enum class State { Committing, Committed };
    struct Entry {
        QString target;
        QString staged;
        QString backup;
        bool existed = false;
    };

    State state = State::Committing;
    QStringList places;
    QStringList folders;
    std::vector<Entry> entries;

    std::string text() const;
    // None for a text that is not a whole journal.
    static std::optional<UpdateJournal> parse(const std::string& text);
};
