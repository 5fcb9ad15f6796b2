#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::sw {

class ModelDoc2;

// The custom properties of one configuration of a model, or of the document
// (the empty configuration name). Values are given as written and as
// evaluated (resolved).
class CustomPropertyManager {
public:
    CustomPropertyManager(std::shared_ptr<ModelDoc2> model, std::string configuration);

    Result GetAll(std::vector<std::string>& names, std::vector<int>& types, std::vector<std::string>& values);
    // NotFound when there is no property of that name (the outputs are empty).
    Result Get2(const std::string& name, std::string& value, std::string& resolved);
    Result GetAll2(std::vector<std::string>& names, std::vector<int>& types, std::vector<std::string>& values,
                   std::vector<std::string>& resolved);

private:
    void collect(std::vector<std::string>& names, std::vector<int>& types, std::vector<std::string>& values,
                 std::vector<std::string>& resolved) const;

    std::shared_ptr<ModelDoc2> m_model;
    std::string m_configuration;
};

} // namespace kelto::sw
