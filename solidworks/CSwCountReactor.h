#pragma once
#include "solidworks/CSwVisitorReactor.h"

#include <memory>

namespace kelto::sw {
class Component2;
}

// Checks the active document and counts the model and, for an assembly,
// every component reached through components that are not suppressed.
class CSwCountReactor : public CSwVisitorReactor {
public:
    using CSwVisitorReactor::CSwVisitorReactor;

    bool visit(CadNode* node, SwModelContext* context) override;
    int componentCount() const { return m_componentCount; }

private:
    static int countBelow(kelto::sw::Component2& component);

    int m_componentCount = 0;
};
