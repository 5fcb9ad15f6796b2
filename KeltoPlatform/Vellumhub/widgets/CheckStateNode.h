#pragma once
#include "foundation/OwningTreeNode.h"

// The check states of a record tree, node for node in the tree's shape, so
// that a tree can be reloaded and given back the checks the user made.
// Copies are deep.
class CheckStateNode : public OwningTreeNode<CheckStateNode> {
public:
    CheckStateNode() = default;
    explicit CheckStateNode(int checkState) : state(checkState) {}
    CheckStateNode(const CheckStateNode& source);
    // Takes the source's state and a deep copy of its children; this node's
    // own parent stays as it is.
    CheckStateNode& operator=(const CheckStateNode& source);
    ~CheckStateNode() = default;

    // 0 unchecked, 1 partially checked, 2 checked.
    int state = 0;
};
