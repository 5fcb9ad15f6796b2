/*
 * Writes a node tree to its model, opening the model by path when the caller gives no context, and
 * writes an assembly's components after the root.
 */
#include "solidworks/CSwWriterReactor.h"

#include "solidworks/SwModelWriter.h"

bool CSwWriterReactor::visit(CadNode* node, SwModelContext* context)
{
    // No node means nothing to write, which counts as success.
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
    if (isAssembly(*context->model))
        writer.writeChildComponents(*context, *node);
    return true;
}
