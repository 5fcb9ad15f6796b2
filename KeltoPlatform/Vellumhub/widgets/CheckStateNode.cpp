#include "widgets/CheckStateNode.h"

CheckStateNode::CheckStateNode(const CheckStateNode& source)
    : OwningTreeNode<CheckStateNode>(source), state(source.state)
{
    copyChildrenOf(source);
}

CheckStateNode& CheckStateNode::operator=(const CheckStateNode& source)
{
    if (this != &source) {
        // Copy first: the source may lie inside this node's subtree.
        CheckStateNode copy(source);
        state = copy.state;
        adoptChildrenOf(copy);
    }
    return *this;
}
