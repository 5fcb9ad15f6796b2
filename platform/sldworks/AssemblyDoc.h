#pragma once
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>

namespace kelto::sw {

class Component2;
class ModelDoc2;

// The assembly side of an assembly's ModelDoc2 (what it answers for IAssemblyDoc).
class AssemblyDoc : public Unknown {
public:
    static constexpr char kInterfaceId[] = "{83A33D35-27C5-11CE-BFD4-00400513BB57}";

    explicit AssemblyDoc(std::shared_ptr<ModelDoc2> assembly);

    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override;

    // Adds the model at `path` at the position (x, y, z) as a new component,
    // named after the file with the next free instance number ("bracket-2"),
    // with a "Reference" feature of the same name. The model must be in
    // memory (opened before); otherwise no component comes back. An empty
    // configuration means the model's active one.
    Result AddComponent4(const std::string& path, const std::string& configuration, double x, double y, double z,
                         std::shared_ptr<Component2>& component);

private:
    std::shared_ptr<ModelDoc2> m_assembly;
};

} // namespace kelto::sw
