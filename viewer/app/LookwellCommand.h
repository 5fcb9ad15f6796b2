#pragma once
#include <QString>

// The command ids of the viewer's toolbar and view. The numbers are the ones
// the viewer has always had: callers and the toolbar's resources know them.
namespace LookwellCommand {

enum Id : int {
    ZoomIn = 211,
    ZoomDynamic = 32772,
    Undo = 32774,
    PageSetup = 32777,
    ShowMarkup = 32779,
    MarkupLine = 32780,
    SaveMarkup = 32781,
    LoadMarkup = 32782,
    MarkupFreehand = 32783,
    MarkupAddText = 32785,
    MarkupDelete = 32786,
    MarkupEditText = 32787,
    MarkupCircle = 32788,
    Signature = 32789,
    MarkupColor = 32797,
    SwitchSpace = 32798,
    ShowApprovalInfo = 32799,
    PdfPreview = 32804,
    ZoomOut = 32809,
    Pan = 32811,
    ZoomExtents = 32813,
    ZoomWindow = 32814,
    FileOpen = 57601,
    FilePrint = 57607,
    FilePrintDirect = 57608,
    FilePrintPreview = 57609,
    RenderWireframe = 57610,
    RenderShaded = 57611,
};

// The toolbar command whose enable rule a typed command word obeys (the
// markup commands, page setup, printing); 0 for a word no toolbar command
// guards. Words are compared without case.
int guardingCommand(const QString& word);

} // namespace LookwellCommand
