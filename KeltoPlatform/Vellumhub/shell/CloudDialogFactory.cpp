#include "shell/CloudDialogFactory.h"

// The save wizard, the open dialog and the material and document editor are
// not part of this build yet.

std::optional<int> CloudDialogFactory::runSaveToCloud(Vellumhub&)
{
    return std::nullopt;
}

std::optional<int> CloudDialogFactory::runOpenFromCloud(Vellumhub&)
{
    return std::nullopt;
}

std::optional<int> CloudDialogFactory::runSingleMatAndDocEdit(Vellumhub&, const BOMInfo&)
{
    return std::nullopt;
}
