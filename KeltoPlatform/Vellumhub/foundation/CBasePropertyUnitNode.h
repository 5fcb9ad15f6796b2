#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/OwningTreeNode.h"

#include <QVector>

// One node of a reference or classification tree of the server, holding a
// single property unit. Copies are deep, as for record trees.
class CBasePropertyUnitNode : public OwningTreeNode<CBasePropertyUnitNode> {
public:
    CBasePropertyUnitNode() = default;
    CBasePropertyUnitNode(const CBasePropertyUnitNode& source);
    CBasePropertyUnitNode& operator=(const CBasePropertyUnitNode& source);
    ~CBasePropertyUnitNode() = default;

    // Appends the units of this subtree in pre-order, this node's first.
    void collectUnits(QVector<CBasePropertyUnit>& out) const;

    CBasePropertyUnit unit;
};
