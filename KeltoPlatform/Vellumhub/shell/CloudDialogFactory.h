#pragma once
#include <optional>

class BOMInfo;
class Vellumhub;

// Runs the dialogs of the plug-in commands that work on the server's side:
// the save wizard (command 3), the open dialog (command 4) and the editor of
// one material with its document (command 7). Each run connects the dialog
// to the main window (write-back codes to slot_WriteBack, open requests to
// slot_WorkCommad), runs it modally and returns its exec() result. Nothing
// is returned when this build has no such dialog; the main window then tells
// the user that the function is not available.
class CloudDialogFactory {
public:
    CloudDialogFactory() = default;
    CloudDialogFactory(const CloudDialogFactory&) = delete;
    CloudDialogFactory& operator=(const CloudDialogFactory&) = delete;
    virtual ~CloudDialogFactory() = default;

    virtual std::optional<int> runSaveToCloud(Vellumhub& hub);
    virtual std::optional<int> runOpenFromCloud(Vellumhub& hub);
    virtual std::optional<int> runSingleMatAndDocEdit(Vellumhub& hub, const BOMInfo& record);
};
