/*
 * Walks and selects the entries of a model's feature tree through a shared model and a position in
 * its list. The list is built anew for each call, and the model only appends components, so a
 * position keeps naming the same entry.
 */
#include "platform/sldworks/Feature.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/ModelDoc2.h"

namespace kelto::sw {
namespace {

constexpr char kFeatureName[] = "Feature";

} // namespace

Feature::Feature(std::shared_ptr<ModelDoc2> model, int index)
    : m_model(std::move(model))
    , m_index(index)
{
}

Result Feature::GetNextFeature(std::shared_ptr<Feature>& next)
{
    const auto features = m_model->features();
    // With an origin and two components the list has 3 entries: from index 1 the next is 2, while
    // at index 2 the test 3 >= 3 ends the walk.
    const bool last = m_index + 1 >= static_cast<int>(features.size());
    next = last ? nullptr : std::make_shared<Feature>(m_model, m_index + 1);
    return CallRecord(kFeatureName, "GetNextFeature")
        .on(m_model->path())
        .out("name", last ? std::string() : features[static_cast<size_t>(m_index) + 1].name)
        .finish(Result::ok());
}

Result Feature::GetTypeName(std::string& typeName)
{
    typeName = m_model->features()[static_cast<size_t>(m_index)].typeName;
    return CallRecord(kFeatureName, "GetTypeName").on(m_model->path()).out("type", typeName).finish(Result::ok());
}

Result Feature::Name(std::string& name)
{
    name = m_model->features()[static_cast<size_t>(m_index)].name;
    return CallRecord(kFeatureName, "Name").on(m_model->path()).out("name", name).finish(Result::ok());
}

Result Feature::Select2(bool append, int mark, bool& selected)
{
    CallRecord record(kFeatureName, "Select2");
    record.on(m_model->path()).arg(append).arg(mark);
    m_model->select(m_model->features()[static_cast<size_t>(m_index)], append, mark);
    selected = true;
    return record.out("selected", selected).finish(Result::ok());
}

} // namespace kelto::sw
