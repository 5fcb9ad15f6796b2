#include "solidworks/CSwWriterReactor.h"

#include "platform/sldworks/ModelDoc2.h"
#include "solidworks/SwModelWriter.h"

namespace {

constexpr int kAssembly = 2;

} // namespace

bool CSwWriterReactor::visit(CadNode* node, SwModelContext* context)
{
    if (!node)
        return true;
    if (!sldWorks())
        return false;
    SwModelWriter writer(*sldWorks());
    SwModelContext own;
    if (!context) {
        if (!writer.openDocumentByPath(node->field("CAD_fullpath"), own))
            return false;
        ensureModelContext(*sldWorks(), own);
        context = &own;
    }
    writer.writeNodeToModel(*context, *node);
    int type = 0;
    context->model->GetType(type);
    if (type == kAssembly)
        writer.writeChildComponents(*context, *node);
    return true;
}
