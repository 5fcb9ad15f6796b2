#include "shell/CloudDialogFactory.h"

#include "editing/DlgSingleMatAndDocEdit.h"
#include "workflows/DlgSaveToCloud.h"
#include "shell/Vellumhub.h"

// The open dialog is not part of this build yet.

std::optional<int> CloudDialogFactory::runSaveToCloud(Vellumhub& hub)
{
    // The wizard deletes itself when it closes.
    auto* wizard = new DlgSaveToCloud();
    QObject::connect(wizard, &DlgSaveToCloud::sig_WriteBack, &hub, &Vellumhub::slot_WriteBack);
    return wizard->exec();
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
