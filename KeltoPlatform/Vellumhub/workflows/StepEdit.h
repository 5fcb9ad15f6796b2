#pragma once
#include "foundation/BOMInfo.h"

#include <QString>

// What the save wizard's steps do around an editor run from their trees.
namespace step_edit {

// The function a user needs to edit the set of `kind`: the edit function
// when the server holds it, else the add function, with what is said
// without it.
struct Rights {
    int kind;
    QString service;
    QString editFunction;
    QString addFunction;
    QString noEditText;
    QString noAddText;
};

// Whether the user may open the editor on the record; says why not.
bool permitted(const BOMInfo& record, const Rights& rights);

// The set an editor saved, taken into the record: merged, marked as held by
// the server, no value counted as the user's change any more, and the lock
// time emptied unless the server still holds the set as being edited.
void takeSaved(BOMInfo& record, const BOMInfo& edited, int kind, const QString& editingName,
               const QString& lockTimeName);

} // namespace step_edit
