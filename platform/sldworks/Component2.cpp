/*
 * Gives a walkable view of an assembly tree without storing the tree. A component holds a model
 * and an index into that model's slots, or no index for a root, and reads the slot afresh when
 * asked. IGetChildren makes the next level on demand, passing its own name down as the prefix. The
 * public calls fill their output, then record it in the transcript.
 */
#include "platform/sldworks/Component2.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/ModelDoc2.h"

namespace kelto::sw {
namespace {

constexpr char kComponent2Name[] = "Component2";

} // namespace

// Leaves m_index at -1, which is what marks a root component.
Component2::Component2(std::shared_ptr<ModelDoc2> model)
    : m_owner(std::move(model))
{
}

Component2::Component2(std::shared_ptr<ModelDoc2> assembly, int index, std::string parentName)
    : m_owner(std::move(assembly))
    , m_index(index)
    , m_parentName(std::move(parentName))
{
}

// The index is not checked against the slot count, so it must stay valid for as long as the
// component is used. Callers rule out a root before they use the pointer.
const ModelDoc2::ComponentSlot* Component2::slot() const
{
    return isRoot() ? nullptr : &m_owner->components()[static_cast<size_t>(m_index)];
}

std::shared_ptr<ModelDoc2> Component2::model() const
{
    return isRoot() ? m_owner : slot()->model;
}

std::string Component2::name() const
{
    if (isRoot())
        return "";
    const std::string& own = slot()->record.name;
    // Below "sub-1", the slot name "bracket-1" becomes "sub-1/bracket-1".
    return m_parentName.empty() ? own : m_parentName + "/" + own;
}

std::string Component2::target() const
{
    // The owner is the direct parent assembly, so a nested component is recorded as the
    // sub-assembly's path, ":" and the full name from the top.
    return isRoot() ? m_owner->path() : m_owner->path() + ":" + name();
}

Result Component2::GetModelDoc(std::shared_ptr<ModelDoc2>& model)
{
    // A component that is not loaded still answers Ok, so the caller has to test the model for
    // null.
    model = this->model();
    return CallRecord(kComponent2Name, "GetModelDoc").on(target()).out("path", model ? model->path() : "").finish(Result::ok());
}

Result Component2::IGetChildrenCount(int& count)
{
    const auto model = this->model();
    count = model ? static_cast<int>(model->components().size()) : 0;
    return CallRecord(kComponent2Name, "IGetChildrenCount").on(target()).out("count", count).finish(Result::ok());
}

Result Component2::IGetChildren(std::vector<std::shared_ptr<Component2>>& children)
{
    children.clear();
    std::vector<std::string> names;
    if (const auto model = this->model()) {
        for (size_t i = 0; i < model->components().size(); ++i) {
            // The child's owner is this component's model, not the top assembly, because the index
            // counts that model's slots. A root has an empty name, so its children get no prefix.
            children.push_back(std::make_shared<Component2>(model, static_cast<int>(i), name()));
            names.push_back(model->components()[i].record.name);
        }
    }
    return CallRecord(kComponent2Name, "IGetChildren").on(target()).out("names", names).finish(Result::ok());
}

Result Component2::IsSuppressed(bool& suppressed)
{
    // The root test must stay in front, as slot() is null for a root; the two queries below follow
    // the same pattern.
    suppressed = !isRoot() && slot()->record.state == ComponentState::Suppressed;
    return CallRecord(kComponent2Name, "IsSuppressed").on(target()).out("value", suppressed).finish(Result::ok());
}

Result Component2::IsLightWeight(bool& lightweight)
{
    lightweight = !isRoot() && slot()->record.state == ComponentState::Lightweight;
    return CallRecord(kComponent2Name, "IsLightWeight").on(target()).out("value", lightweight).finish(Result::ok());
}

Result Component2::IsHidden(bool& hidden)
{
    hidden = !isRoot() && slot()->record.hidden;
    return CallRecord(kComponent2Name, "IsHidden").on(target()).out("value", hidden).finish(Result::ok());
}

Result Component2::ReferencedConfiguration(std::string& configuration)
{
    configuration.clear();
    if (!isRoot())
        configuration = slot()->record.configuration;
    // An empty name in the slot stands for the model's active configuration. If the model is not
    // loaded either, the name stays empty and the result is still Ok.
    if (configuration.empty()) {
        if (const auto model = this->model())
            configuration = model->file().activeConfiguration();
    }
    return CallRecord(kComponent2Name, "ReferencedConfiguration").on(target()).out("name", configuration).finish(Result::ok());
}

Result Component2::Name2(std::string& name)
{
    name = this->name();
    return CallRecord(kComponent2Name, "Name2").on(target()).out("name", name).finish(Result::ok());
}

Result Component2::GetPathName(std::string& path)
{
    // The path comes from the slot, not from the model, so it is known for components that are not
    // loaded too.
    path = isRoot() ? m_owner->path() : slot()->path;
    return CallRecord(kComponent2Name, "GetPathName").on(target()).out("path", path).finish(Result::ok());
}

} // namespace kelto::sw
