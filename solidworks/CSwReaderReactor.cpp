#include "solidworks/CSwReaderReactor.h"

#include "solidworks/SwModelReader.h"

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
    if (m_mode == WithComponents && isAssembly(*context->model))
        reader.readChildComponents(*context, *node);
    return true;
}
