#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/OwningTreeNode.h"

// One node of a record tree that follows the CAD assembly structure. Copies
// are deep; a copy (made or assigned) keeps its own place in a tree and never
// a link into the source's tree.
class BOMInfoNode : public OwningTreeNode<BOMInfoNode> {
public:
    BOMInfoNode() = default;
    BOMInfoNode(const BOMInfoNode& source);
    // Takes the source's record and a deep copy of its children; this node's
    // own parent stays as it is.
    BOMInfoNode& operator=(const BOMInfoNode& source);
    ~BOMInfoNode() = default;

    BOMInfo record;
};
