#include "foundation/BOMInfoNode.h"

BOMInfoNode::BOMInfoNode(const BOMInfoNode& source)
    : OwningTreeNode<BOMInfoNode>(source), record(source.record)
{
    copyChildrenOf(source);
}

BOMInfoNode& BOMInfoNode::operator=(const BOMInfoNode& source)
{
    if (this != &source) {
        // Copy first: the source may lie inside this node's subtree.
        BOMInfoNode copy(source);
        record = copy.record;
        adoptChildrenOf(copy);
    }
    return *this;
}
