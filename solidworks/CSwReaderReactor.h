#pragma once
#include "solidworks/CSwVisitorReactor.h"

// Reads the model into the node: alone (mode 0), or with its component tree
// when it is an assembly (mode 2).
class CSwReaderReactor : public CSwVisitorReactor {
public:
    enum Mode { ModelAlone = 0, WithComponents = 2 };

    CSwReaderReactor(std::shared_ptr<kelto::sw::SldWorks> sldWorks, Mode mode)
        : CSwVisitorReactor(std::move(sldWorks)), m_mode(mode)
    {
    }

    bool visit(CadNode* node, SwModelContext* context) override;

private:
    Mode m_mode;
};
