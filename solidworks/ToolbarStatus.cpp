#include "solidworks/ToolbarStatus.h"

#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/QoxSldMethods.h"

#include <memory>

namespace {

enum DocumentType { NoDocument = 0, Part = 1, Assembly = 2, Drawing = 3 };

int activeDocumentType(kelto::sw::SldWorks* sldWorks)
{
    std::shared_ptr<kelto::sw::ModelDoc2> active;
    if (!sldWorks || !sldWorks->ActiveDoc(active).isOk() || !active)
        return NoDocument;
    int type = NoDocument;
    active->GetType(type);
    return type;
}

} // namespace

namespace ToolbarStatus {

int of(int dispatchId, kelto::sw::SldWorks* sldWorks)
{
    switch (dispatchId) {
    case DispToolbarUpdate:
    case DispToolbarUpdateRefPart:
        return 1;
    default:
        break;
    }
    const int type = activeDocumentType(sldWorks);
    switch (dispatchId) {
    case DispToolbarUpdateUploadMaterial:
    case DispToolbarUpdateMaterialEdit:
        return type == Part || type == Assembly ? 1 : 0;
    case DispToolbarUpdateUploadDrawing:
        return type == Part || type == Assembly || type == Drawing ? 1 : 0;
    case DispToolbarUpdateSignDrawing:
        return type == Drawing ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace ToolbarStatus
