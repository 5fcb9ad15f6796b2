/*
 * Decides whether a toolbar button is enabled from its status id and the type of the active
 * document. Ids that do not depend on a document are answered first, and the rest are checked
 * against the type.
 */
#include "solidworks/ToolbarStatus.h"

#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/QoxSldMethods.h"
#include "solidworks/SwModelContext.h"

#include <memory>

namespace {

using kelto::sw::DocumentType;

// No application, a failed call and no active document all give None, which none of the buttons
// accepts.
DocumentType activeDocumentType(kelto::sw::SldWorks* sldWorks)
{
    std::shared_ptr<kelto::sw::ModelDoc2> active;
    if (!sldWorks || !sldWorks->ActiveDoc(active).isOk() || !active)
        return DocumentType::None;
    return modelTypeOf(*active);
}

} // namespace

namespace ToolbarStatus {

int of(int dispatchId, kelto::sw::SldWorks* sldWorks)
{
    // Answered before SolidWorks is asked, so these two stay enabled even when `sldWorks` is null.
    switch (dispatchId) {
    case DispToolbarUpdate:
    case DispToolbarUpdateRefPart:
        return 1;
    default:
        break;
    }
    const DocumentType type = activeDocumentType(sldWorks);
    switch (dispatchId) {
    case DispToolbarUpdateUploadMaterial:
    case DispToolbarUpdateMaterialEdit:
        return type == DocumentType::Part || type == DocumentType::Assembly ? 1 : 0;
    case DispToolbarUpdateUploadDrawing:
        return type == DocumentType::Part || type == DocumentType::Assembly || type == DocumentType::Drawing ? 1 : 0;
    case DispToolbarUpdateSignDrawing:
        return type == DocumentType::Drawing ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace ToolbarStatus
