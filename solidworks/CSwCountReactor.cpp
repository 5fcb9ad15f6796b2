/*
 * Checks the active document, settles on the caller's context or one of its own, then walks the
 * component tree depth first. The stored count changes only when both checks pass.
 */
#include "solidworks/CSwCountReactor.h"

#include "platform/sldworks/Component2.h"

#include <vector>

bool CSwCountReactor::visit(CadNode*, SwModelContext* context)
{
    if (!checkActiveDocument())
        return false;
    SwModelContext own;
    SwModelContext& resolved = context ? *context : own;
    if (!ensureModelContext(*sldWorks(), resolved))
        return false;
    m_componentCount = 1 + (isAssembly(*resolved.model) && resolved.component ? countBelow(*resolved.component) : 0);
    return true;
}

int CSwCountReactor::countBelow(kelto::sw::Component2& component)
{
    std::vector<std::shared_ptr<kelto::sw::Component2>> children;
    component.IGetChildren(children);
    int count = 0;
    for (const auto& child : children) {
        bool suppressed = false;
        // A suppressed child is left out with its whole subtree; one whose state cannot be read is
        // counted.
        if (child->IsSuppressed(suppressed).isOk() && suppressed)
            continue;
        count += 1 + countBelow(*child);
    }
    return count;
}
