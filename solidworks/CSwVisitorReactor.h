#pragma once
#include "shared/cadlink/CadNode.h"
#include "solidworks/SwModelContext.h"

#include <memory>

// One operation over SolidWorks' models (counting, reading, writing), run
// through the application the visitor was built with. `visit` works on a
// node tree and a context that may be absent (then the visitor finds its own).
class CSwVisitorReactor {
public:
    explicit CSwVisitorReactor(std::shared_ptr<kelto::sw::SldWorks> sldWorks) : m_sldWorks(std::move(sldWorks)) {}
    virtual ~CSwVisitorReactor() = default;

    // Whether there is an application and an active part, assembly or
    // drawing: notice 241 without an application, message 247 without an
    // active document, 248 for one of another type.
    virtual bool checkActiveDocument();
    virtual bool visit(CadNode* node, SwModelContext* context) = 0;

protected:
    kelto::sw::SldWorks* sldWorks() const { return m_sldWorks.get(); }

private:
    std::shared_ptr<kelto::sw::SldWorks> m_sldWorks;
};
