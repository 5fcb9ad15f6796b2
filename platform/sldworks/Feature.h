#pragma once
#include "platform/sldworks/Result.h"

#include <memory>
#include <string>

namespace kelto::sw {

class ModelDoc2;

// One feature of a model's feature tree (see ModelDoc2::features).
class Feature {
public:
    Feature(std::shared_ptr<ModelDoc2> model, int index);

    // Null (and Ok) after the last feature.
    Result GetNextFeature(std::shared_ptr<Feature>& next);
    Result GetTypeName(std::string& typeName);
    Result Name(std::string& name);
    // Selects the feature in its model; `selected` is true when it was.
    Result Select2(bool append, int mark, bool& selected);

private:
    std::shared_ptr<ModelDoc2> m_model;
    int m_index;
};

} // namespace kelto::sw
