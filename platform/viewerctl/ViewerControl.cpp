/*
 * Holds what viewer controls have in common whatever their implementation: construction under a Qt
 * parent and the lookup from dispatch number to member name.
 */
#include "platform/viewerctl/ViewerControl.h"

namespace kelto::viewerctl {

ViewerControl::ViewerControl(QWidget* parent) : QWidget(parent) {}

ViewerControl::~ViewerControl() = default;

// The numbers have gaps, so they cannot index a table. An unlisted number gives a placeholder
// instead of null, and the literals must not be freed. A new dispatch id needs a case here.
const char* ViewerControl::memberName(int dispatchId)
{
    switch (dispatchId) {
    case OpenDrawingId:
        return "OpenDrawing";
    case EnableMarkupId:
        return "EnableMarkup";
    case EnableEditId:
        return "EnableEdit";
    case OpenDrawingWithMarkupId:
        return "OpenDrawingWithMarkup";
    case OnHostCloseId:
        return "OnHostClose";
    case CanCloseId:
        return "CanClose";
    case SetModeId:
        return "SetMode";
    case SetDateId:
        return "SetDate";
    case EnablePrintId:
        return "EnablePrint";
    case GetResultStatusId:
        return "GetResultStatus";
    case SetPrintCountId:
        return "SetPrintCount";
    case SetPageSizeId:
        return "SetPageSize";
    case SetSignConfigId:
        return "SetSignConfig";
    default:
        return "(unknown member)";
    }
}

} // namespace kelto::viewerctl
