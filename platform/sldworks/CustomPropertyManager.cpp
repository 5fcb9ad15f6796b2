/*
 * Reads the custom properties that the model's file holds for one configuration name. GetAll and
 * GetAll2 both list them through `collect` and differ in whether the resolved values are passed
 * on, while Get2 searches for a single name. The data is read from the file object on each call,
 * so nothing is cached here.
 */
#include "platform/sldworks/CustomPropertyManager.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/ModelDoc2.h"
#include "platform/win/CaseInsensitive.h"

namespace kelto::sw {
namespace {

constexpr char kCustomPropertyManagerName[] = "CustomPropertyManager";

} // namespace

CustomPropertyManager::CustomPropertyManager(std::shared_ptr<ModelDoc2> model, std::string configuration)
    : m_model(std::move(model))
    , m_configuration(std::move(configuration))
{
}

Result CustomPropertyManager::GetAll(std::vector<std::string>& names, std::vector<int>& types,
                                     std::vector<std::string>& values)
{
    // Needed only because `collect` fills four lists; the resolved values are dropped here.
    std::vector<std::string> resolved;
    collect(names, types, values, resolved);
    return CallRecord(kCustomPropertyManagerName, "GetAll")
        .on(m_model->path())
        .arg(m_configuration)
        .out("names", names)
        .out("values", values)
        .finish(Result::ok());
}

Result CustomPropertyManager::Get2(const std::string& name, std::string& value, std::string& resolved)
{
    CallRecord record(kCustomPropertyManagerName, "Get2");
    record.on(m_model->path()).arg(m_configuration).arg(name);
    // Both outputs are cleared before the search, so NotFound leaves no old text in them.
    value.clear();
    resolved.clear();
    // When the file gives no list for this configuration, value_or supplies an empty one and the
    // search ends in NotFound. It returns the list by value, and the loop keeps that copy alive
    // until it ends.
    for (const PropertyRecord& property : m_model->file().properties(m_configuration).value_or(
             std::vector<PropertyRecord>())) {
        // Case is ignored and the first match wins, so "material" finds a property named
        // "Material".
        if (win::equalsIgnoringCase(property.name, name)) {
            value = property.value;
            resolved = property.resolved;
            return record.out("value", value).out("resolved", resolved).finish(Result::ok());
        }
    }
    return record.finish(Result::failure(Fault::NotFound, "no property is named \"" + name + "\""));
}

void CustomPropertyManager::collect(std::vector<std::string>& names, std::vector<int>& types,
                                    std::vector<std::string>& values, std::vector<std::string>& resolved) const
{
    // Cleared first, so lists the caller uses again do not grow from call to call.
    names.clear();
    types.clear();
    values.clear();
    resolved.clear();
    for (const PropertyRecord& property : m_model->file().properties(m_configuration).value_or(
             std::vector<PropertyRecord>())) {
        // The four lists run in parallel: entry i of each belongs to the same property, so they
        // must be filled together.
        names.push_back(property.name);
        types.push_back(property.type);
        values.push_back(property.value);
        resolved.push_back(property.resolved);
    }
}

Result CustomPropertyManager::GetAll2(std::vector<std::string>& names, std::vector<int>& types,
                                      std::vector<std::string>& values, std::vector<std::string>& resolved)
{
    // The types reach the caller but are left out of the transcript line, as in GetAll.
    collect(names, types, values, resolved);
    return CallRecord(kCustomPropertyManagerName, "GetAll2")
        .on(m_model->path())
        .arg(m_configuration)
        .out("names", names)
        .out("values", values)
        .out("resolved", resolved)
        .finish(Result::ok());
}

} // namespace kelto::sw
