/*
 * Guards the operations: it looks for an application, then an active document, then a supported
 * document type, and reports the first that is lacking.
 */
#include "solidworks/CSwVisitorReactor.h"

#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/SolidbridgeNotice.h"
#include "solidworks/SwCadMessage.h"

namespace {

constexpr unsigned kNoActiveDocumentMessage = 247;
constexpr unsigned kNotAModelMessage = 248;
constexpr unsigned kNoApplicationNotice = 241;

} // namespace

bool CSwVisitorReactor::checkActiveDocument()
{
    // This comes first because the document is asked of the application, through the pointer used
    // below.
    if (!m_sldWorks) {
        showAddinNotice(kNoApplicationNotice);
        return false;
    }
    std::shared_ptr<kelto::sw::ModelDoc2> active;
    m_sldWorks->ActiveDoc(active);
    if (!active) {
        sendCadMessage(kNoActiveDocumentMessage);
        return false;
    }
    const kelto::sw::DocumentType type = modelTypeOf(*active);
    if (type != kelto::sw::DocumentType::Part && type != kelto::sw::DocumentType::Assembly
        && type != kelto::sw::DocumentType::Drawing) {
        sendCadMessage(kNotAModelMessage);
        return false;
    }
    return true;
}
