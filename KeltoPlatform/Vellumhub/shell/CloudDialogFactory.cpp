#include "shell/CloudDialogFactory.h"

#include "editing/DlgSingleMatAndDocEdit.h"
#include "shell/Vellumhub.h"

// The save wizard and the open dialog are not part of this build yet.

std::optional<int> CloudDialogFactory::runSaveToCloud(Vellumhub&)
{
    return std::nullopt;
}

std::optional<int> CloudDialogFactory::runOpenFromCloud(Vellumhub&)
{
    return std::nullopt;
}

std::optional<int> CloudDialogFactory::runSingleMatAndDocEdit(Vellumhub& hub, const BOMInfo& record)
{
    DlgSingleMatAndDocEdit dialog;
    QObject::connect(&dialog, &DlgSingleMatAndDocEdit::sig_WriteBack, &hub, &Vellumhub::slot_WriteBack);
    dialog.setData(record);
    return dialog.exec();
}
