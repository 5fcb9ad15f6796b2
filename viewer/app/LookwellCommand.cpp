/*
 * Maps typed command words to toolbar ids through a small table searched in order.
 */
#include "viewer/app/LookwellCommand.h"

namespace LookwellCommand {

int guardingCommand(const QString& word)
{
    static const struct {
        const char* word;
        int command;
    } guarded[] = {
        {"EXLINE", MarkupLine},        {"EXPOLYLINE", MarkupFreehand}, {"EXCIRCLE", MarkupCircle},
        {"EXMTEXT", MarkupAddText},    {"EDITMTEXT", MarkupEditText},  {"FORCEERASE", MarkupDelete},
        {"EXCOLORSET", MarkupColor},   {"PAGESETUP", PageSetup},       {"PLOT", FilePrint},
        {"PRINT", FilePrint},
    };
    // Table words must be upper case, because only the input is converted. PLOT and PRINT share
    // one id, and 0 matches no id in the enum.
    const QString upper = word.toUpper();
    for (const auto& entry : guarded) {
        if (upper == QLatin1String(entry.word))
            return entry.command;
    }
    return 0;
}

} // namespace LookwellCommand
