#pragma once
#include "platform/sldworks/Result.h"

#include <memory>

namespace kelto::sw {

class Configuration;
class ModelDoc2;

// The configurations of a model.
class ConfigurationManager {
public:
    explicit ConfigurationManager(std::shared_ptr<ModelDoc2> model);

    // Null (and Ok) when the model has no configuration.
    Result ActiveConfiguration(std::shared_ptr<Configuration>& configuration);

private:
    std::shared_ptr<ModelDoc2> m_model;
};

} // namespace kelto::sw
