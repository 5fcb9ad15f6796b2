/*
 * Creates, connects and runs one modal dialog per call. The signals are connected before exec(),
 * because the dialog emits them while it runs and exec() returns only once it has ended.
 */
#include "shell/CloudDialogFactory.h"

#include "editing/DlgSingleMatAndDocEdit.h"
#include "workflows/DlgOpenFromCloud.h"
#include "workflows/DlgSaveToCloud.h"
#include "shell/Vellumhub.h"

std::optional<int> CloudDialogFactory::runSaveToCloud(Vellumhub& hub)
{
    // The wizard deletes itself when it closes.
    auto* wizard = new DlgSaveToCloud();
    QObject::connect(wizard, &DlgSaveToCloud::sig_WriteBack, &hub, &Vellumhub::slot_WriteBack);
    return wizard->exec();
}

std::optional<int> CloudDialogFactory::runOpenFromCloud(Vellumhub& hub)
{
    // On the stack, unlike the wizard: it is destroyed on return, which also drops its connection
    // to the hub.
    DlgOpenFromCloud dialog;
    QObject::connect(&dialog, &DlgOpenFromCloud::SendCommand, &hub, &Vellumhub::slot_WorkCommad);
    return dialog.exec();
}

std::optional<int> CloudDialogFactory::runSingleMatAndDocEdit(Vellumhub& hub, const BOMInfo& record)
{
    DlgSingleMatAndDocEdit dialog;
    QObject::connect(&dialog, &DlgSingleMatAndDocEdit::sig_WriteBack, &hub, &Vellumhub::slot_WriteBack);
    // The record has to be in place before the modal run starts.
    dialog.setData(record);
    return dialog.exec();
}
