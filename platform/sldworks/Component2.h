#pragma once
#include "platform/sldworks/ModelDoc2.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::sw {

// A component: the root component of a model's configuration, or one use of
// a model inside an assembly. Children of a sub-assembly's component are
// named below it ("sub-1/bracket-1"). A lightweight or suppressed component
// gives no model and no children.
class Component2 {
public:
    // The root component of `model`.
    explicit Component2(std::shared_ptr<ModelDoc2> model);
    // Component `index` of `assembly`, under the parent name `parentName`.
    Component2(std::shared_ptr<ModelDoc2> assembly, int index, std::string parentName);

    Result GetModelDoc(std::shared_ptr<ModelDoc2>& model);
    Result IGetChildrenCount(int& count);
    Result IGetChildren(std::vector<std::shared_ptr<Component2>>& children);
    Result IsSuppressed(bool& suppressed);
    Result IsLightWeight(bool& lightweight);
    Result IsHidden(bool& hidden);
    // The configuration of the model this component uses.
    Result ReferencedConfiguration(std::string& configuration);
    Result Name2(std::string& name);
    Result GetPathName(std::string& path);

private:
    bool isRoot() const { return m_index < 0; }
    // The assembly's entry for this component; null for a root component.
    const ModelDoc2::ComponentSlot* slot() const;
    // The model this component stands for; null when it is not loaded.
    std::shared_ptr<ModelDoc2> model() const;
    std::string name() const;
    std::string target() const;

    std::shared_ptr<ModelDoc2> m_owner;
    int m_index = -1;
    std::string m_parentName;
};

} // namespace kelto::sw
