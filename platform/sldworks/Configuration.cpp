/*
 * Pairs a model with a configuration name and hands out the root from which its components are
 * walked; both calls are recorded under the model's path.
 */
#include "platform/sldworks/Configuration.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Component2.h"
#include "platform/sldworks/ModelDoc2.h"

namespace kelto::sw {

Configuration::Configuration(std::shared_ptr<ModelDoc2> model, std::string name)
    : m_model(std::move(model))
    , m_name(std::move(name))
{
}

Result Configuration::Name(std::string& name)
{
    name = m_name;
    return CallRecord("Configuration", "Name").on(m_model->path()).out("name", name).finish(Result::ok());
}

Result Configuration::GetRootComponent3(bool resolve, std::shared_ptr<Component2>& root)
{
    // Made anew on each call, so two calls give different objects over the same model.
    root = std::make_shared<Component2>(m_model);
    return CallRecord("Configuration", "GetRootComponent3").on(m_model->path()).arg(resolve).finish(Result::ok());
}

} // namespace kelto::sw
