/*
 * Copies property trees deeply and flattens them into a list by recursion.
 */
#include "foundation/CBasePropertyUnitNode.h"

CBasePropertyUnitNode::CBasePropertyUnitNode(const CBasePropertyUnitNode& source)
    : OwningTreeNode<CBasePropertyUnitNode>(source), unit(source.unit)
{
    copyChildrenOf(source);
}

CBasePropertyUnitNode& CBasePropertyUnitNode::operator=(const CBasePropertyUnitNode& source)
{
    if (this != &source) {
        // The source may be a descendant of this node, so it is copied in full before this node's
        // children are replaced.
        CBasePropertyUnitNode copy(source);
        unit = copy.unit;
        adoptChildrenOf(copy);
    }
    return *this;
}

void CBasePropertyUnitNode::collectUnits(QVector<CBasePropertyUnit>& out) const
{
    out.append(unit);
    for (const CBasePropertyUnitNode* node : children())
        node->collectUnits(out);
}
