#pragma once
#include "shared/cadlink/CadNode.h"
#include "solidworks/SwModelContext.h"

namespace kelto::sw {
class Component2;
class CustomPropertyManager;
} // namespace kelto::sw

// Reads models into CAD nodes: a model's path parts, its active
// configuration and its custom properties (document level, then the active
// configuration's), and an assembly's components below it, in SolidWorks'
// order, leaving out those that have no model to read.
class SwModelReader {
public:
    // Why a component is left out of the tree (0: it is kept).
    enum ComponentClass { Kept = 0, Lightweight = 1, Suppressed = 2, WithoutFile = 3 };

    explicit SwModelReader(kelto::sw::SldWorks& sldWorks) : m_sldWorks(sldWorks) {}

    // Fails with notice 267 for a model that was never saved.
    bool readComponentNode(SwModelContext& context, CadNode& node);
    bool readChildComponents(SwModelContext& context, CadNode& node);
    static ComponentClass classifyComponent(kelto::sw::Component2& component);

private:
    void readProperties(kelto::sw::ModelDoc2& model, const std::string& configuration, CadNode::TextMap& properties);
    // From revision 22 on, an empty value does not replace one read before.
    bool keepsEarlierValuesOverEmptyOnes();

    kelto::sw::SldWorks& m_sldWorks;
};
