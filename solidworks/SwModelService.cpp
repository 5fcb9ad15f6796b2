#include "solidworks/SwModelService.h"

#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/SldWorks.h"
#include "solidworks/ActiveSldWorks.h"
#include "solidworks/CSwCountReactor.h"
#include "solidworks/CSwReaderReactor.h"
#include "solidworks/CSwWriterReactor.h"
#include "solidworks/SwModelOpener.h"

SwModelService& SwModelService::instance()
{
    static SwModelService service;
    return service;
}

bool SwModelService::readActiveModel(CadNode& node)
{
    return CSwReaderReactor(activeSldWorks(), CSwReaderReactor::ModelAlone).visit(&node, nullptr);
}

bool SwModelService::readAssemblyTree(CadNode& node)
{
    const auto sldWorks = activeSldWorks();
    return CSwCountReactor(sldWorks).visit(nullptr, nullptr)
           && CSwReaderReactor(sldWorks, CSwReaderReactor::WithComponents).visit(&node, nullptr);
}

bool SwModelService::writeBackNodeTree(CadNode& node)
{
    const auto sldWorks = activeSldWorks();
    if (!sldWorks)
        return false;
    // Opening a model to write it makes its window active; the user's model
    // must be active again afterwards, or the next command (an insert into
    // the assembly) works on the wrong one.
    std::shared_ptr<kelto::sw::ModelDoc2> active;
    std::string activePath;
    if (sldWorks->ActiveDoc(active).isOk() && active)
        active->GetPathName(activePath);
    const bool written = CSwWriterReactor(sldWorks).visit(&node, nullptr);
    if (!activePath.empty()) {
        int errors = 0;
        std::shared_ptr<kelto::sw::ModelDoc2> activated;
        sldWorks->ActivateDoc2(activePath, true, errors, activated);
    }
    return written;
}

bool SwModelService::openModelDocument(const std::string& path)
{
    const auto sldWorks = activeSldWorks();
    return sldWorks && SwModelOpener(*sldWorks).openModelDocument(path);
}
