#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <string>

namespace kelto::sw {

class Component2;
class ModelDoc2;

// One configuration of a model.
class Configuration {
public:
    Configuration(std::shared_ptr<ModelDoc2> model, std::string name);

    Result Name(std::string& name);
    // The root component of the model in this configuration; parts have one
    // too (without children), so a part and an assembly are walked alike.
    Result GetRootComponent3(bool resolve, std::shared_ptr<Component2>& root);

private:
    std::shared_ptr<ModelDoc2> m_model;
    std::string m_name;
};

} // namespace kelto::sw
