/*
 * Frames an editor run: permitted() is asked before the editor opens and picks one of two rights
 * by a flag of the record, and takeSaved() folds the saved set back into that record afterwards.
 */
#include "workflows/StepEdit.h"

#include "foundation/MergeOptions.h"
#include "foundation/SessionStore.h"
#include "widgets/DlgMessageBox.h"

namespace step_edit {

bool permitted(const BOMInfo& record, const Rights& rights)
{
    const bool onServer = record.enumFlagBit1(rights.kind);
    if (SessionStore::instance()->hasFuncPermission(rights.service,
                                                    onServer ? rights.editFunction : rights.addFunction))
        return true;
    DlgMessageBox::information(QString(), onServer ? rights.noEditText : rights.noAddText);
    return false;
}

void takeSaved(BOMInfo& record, const BOMInfo& edited, int kind, const QString& editingName,
               const QString& lockTimeName)
{
    record.mergeFrom(edited, MergeOptions{true, false, false});
    record.orFlags(kind, CBasePropertyEnum::FlagOnServer);
    record.setUnitTypes(kind, 0);
    // Read after the merge, so the merged value decides. Anything but the exact text "true", an
    // empty value included, empties the lock time.
    if (record.enumOf(kind)->group(1).value(editingName).getValue() != QLatin1String("true"))
        record.setProperty(kind, lockTimeName, CBasePropertyUnit());
}

} // namespace step_edit
