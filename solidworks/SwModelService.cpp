#include "solidworks/SwModelService.h"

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
    return CSwWriterReactor(activeSldWorks()).visit(&node, nullptr);
}

bool SwModelService::openModelDocument(const std::string& path)
{
    const auto sldWorks = activeSldWorks();
    return sldWorks && SwModelOpener(*sldWorks).openModelDocument(path);
}
