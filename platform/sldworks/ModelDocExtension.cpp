/*
 * Gives access to a model's custom properties, for the document or one configuration, after
 * checking that the configuration exists.
 */
#include "platform/sldworks/ModelDocExtension.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/CustomPropertyManager.h"
#include "platform/sldworks/ModelDoc2.h"

namespace kelto::sw {

ModelDocExtension::ModelDocExtension(std::shared_ptr<ModelDoc2> model)
    : m_model(std::move(model))
{
}

Result ModelDocExtension::CustomPropertyManager(const std::string& configuration,
                                                std::shared_ptr<kelto::sw::CustomPropertyManager>& manager)
{
    CallRecord record("ModelDocExtension", "CustomPropertyManager");
    record.on(m_model->path()).arg(configuration);
    // Reset first, so a refused call leaves null and not a manager from an earlier one.
    manager.reset();
    // The empty name skips the lookup because hasConfiguration("") is false, which would refuse
    // the document's own properties.
    if (!configuration.empty() && !m_model->file().hasConfiguration(configuration))
        return record.finish(Result::failure(Fault::NotFound, "no configuration is named \"" + configuration + "\""));
    manager = std::make_shared<kelto::sw::CustomPropertyManager>(m_model, configuration);
    return record.finish(Result::ok());
}

} // namespace kelto::sw
