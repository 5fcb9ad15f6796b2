#pragma once
#include "shared/cadlink/CadNode.h"
#include "solidworks/SwModelContext.h"

#include <string>

// Writes the client's values into models' custom properties and saves them:
// a node's property map at document level and again for the configuration
// the model is used in, then the model's components, each taking the values
// of every child node that names its file.
class SwModelWriter {
public:
    explicit SwModelWriter(kelto::sw::SldWorks& sldWorks) : m_sldWorks(sldWorks) {}

    // Opens the model a write-back names into `context`; a path of another
    // type sends message 232, a model that does not open 233.
    bool openDocumentByPath(const std::string& path, SwModelContext& context);
    bool writeNodeToModel(SwModelContext& context, const CadNode& node);
    bool writeChildComponents(SwModelContext& context, const CadNode& node);
    // An existing name is matched without regard to case; a new one is
    // added at document level, whatever the configuration.
    static bool writeCustomProperties(kelto::sw::ModelDoc2& model, const std::string& configuration,
                                      const CadNode::TextMap& properties);
    // Saves silently; notice 266 when that fails.
    static bool saveModel(kelto::sw::ModelDoc2& model);

private:
    kelto::sw::SldWorks& m_sldWorks;
};
