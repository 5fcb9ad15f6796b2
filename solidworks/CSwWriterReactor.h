#pragma once
#include "solidworks/CSwVisitorReactor.h"

// Writes the node tree into the models it names: the root's model, opened
// by its "CAD_fullpath", and for an assembly its components.
class CSwWriterReactor : public CSwVisitorReactor {
public:
    using CSwVisitorReactor::CSwVisitorReactor;

    bool visit(CadNode* node, SwModelContext* context) override;
};
