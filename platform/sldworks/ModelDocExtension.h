#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <string>

namespace kelto::sw {

class CustomPropertyManager;
class ModelDoc2;

// Further calls on a model.
class ModelDocExtension {
public:
    explicit ModelDocExtension(std::shared_ptr<ModelDoc2> model);

    // The properties of a configuration, or of the document for the empty
    // name; NotFound for a configuration the model does not have.
    Result CustomPropertyManager(const std::string& configuration,
                                 std::shared_ptr<kelto::sw::CustomPropertyManager>& manager);

private:
    std::shared_ptr<ModelDoc2> m_model;
};

} // namespace kelto::sw
