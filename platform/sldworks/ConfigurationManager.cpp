/*
 * Looks up a model's active configuration and wraps its name in a Configuration object.
 */
#include "platform/sldworks/ConfigurationManager.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ModelDoc2.h"

namespace kelto::sw {

ConfigurationManager::ConfigurationManager(std::shared_ptr<ModelDoc2> model)
    : m_model(std::move(model))
{
}

Result ConfigurationManager::ActiveConfiguration(std::shared_ptr<Configuration>& configuration)
{
    // The name is read at the time of the call; a Configuration handed out earlier keeps the name
    // it was made with.
    const std::string active = m_model->file().activeConfiguration();
    configuration = active.empty() ? nullptr : std::make_shared<Configuration>(m_model, active);
    return CallRecord("ConfigurationManager", "ActiveConfiguration")
        .on(m_model->path())
        .out("name", active)
        .finish(Result::ok());
}

} // namespace kelto::sw
