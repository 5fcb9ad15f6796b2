#include "solidworks/CSwReaderReactor.h"

#include "platform/sldworks/ModelDoc2.h"
#include "solidworks/SwModelReader.h"

namespace {

constexpr int kAssembly = 2;

} // namespace

bool CSwReaderReactor::visit(CadNode* node, SwModelContext* context)
{
    if (!node)
        return true;
    if (!sldWorks())
        return false;
    SwModelContext own;
    if (!context) {
        if (!ensureModelContext(*sldWorks(), own) && !own.model)
            return false;
        context = &own;
    }
    SwModelReader reader(*sldWorks());
    // A root that cannot be read (never saved) leaves the node empty, and
    // the read goes on, as the client expects of the active model.
    reader.readComponentNode(*context, *node);
    int type = 0;
    context->model->GetType(type);
    if (m_mode == WithComponents && type == kAssembly)
        reader.readChildComponents(*context, *node);
    return true;
}
