/*
 * Answers the host's calls on a document in memory and records them in the transcript. Property
 * and configuration calls go to the ModelFile held here, so changes stay in memory until Save2
 * writes that file out. The feature tree is not stored: it is derived from the loaded components,
 * which must therefore stay in step with the component records in the file. Objects handed out for
 * features, configurations and extensions are made new on each call and are given a shared pointer
 * to this model.
 */
#include "platform/sldworks/ModelDoc2.h"

#include "platform/sldworks/AssemblyDoc.h"
#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Configuration.h"
#include "platform/sldworks/ConfigurationManager.h"
#include "platform/sldworks/Dispatch.h"
#include "platform/sldworks/DocumentStore.h"
#include "platform/sldworks/Feature.h"
#include "platform/sldworks/ModelDocExtension.h"
#include "platform/hostscript/TranscriptEvent.h"
#include "platform/win/CaseInsensitive.h"

namespace kelto::sw {
namespace {

constexpr char kModelDoc2Name[] = "ModelDoc2";
constexpr char kOriginName[] = "Origin";
constexpr char kOriginType[] = "OriginProfileFeature";
constexpr char kReferenceType[] = "Reference";
// What Save2 gives back in `errors` when the file could not be written.
constexpr int kSaveFailed = 1;

Result missingConfiguration(const std::string& configuration)
{
    return Result::failure(Fault::NotFound, "no configuration is named \"" + configuration + "\"");
}

} // namespace

// The model shares ownership of its store, while the store keeps only weak pointers to models, so
// the two do not keep each other alive. `components` must match the records in `file`, in the same
// order, since nothing here compares them.
ModelDoc2::ModelDoc2(std::string path, ModelFile file, std::vector<ComponentSlot> components,
                     std::shared_ptr<DocumentStore> store)
    : m_path(std::move(path))
    , m_file(std::move(file))
    , m_components(std::move(components))
    , m_store(std::move(store))
{
}

// Needs the model to be owned by a shared_ptr already, so it cannot be used from the constructor.
// The cast is needed because shared_from_this comes from the base class.
std::shared_ptr<ModelDoc2> ModelDoc2::self()
{
    return std::static_pointer_cast<ModelDoc2>(shared_from_this());
}

Result ModelDoc2::queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object)
{
    if (sameInterfaceId(interfaceId, kInterfaceId) || sameInterfaceId(interfaceId, Unknown::kInterfaceId)
        || sameInterfaceId(interfaceId, Dispatch::kInterfaceId))
        return answer(object);
    // The assembly interface is a separate object, so two queries give two different pointers over
    // the same model. A part or drawing asked for it falls through to the refusal.
    if (sameInterfaceId(interfaceId, AssemblyDoc::kInterfaceId) && type() == DocumentType::Assembly) {
        object = std::make_shared<AssemblyDoc>(self());
        return Result::ok();
    }
    return refuse(interfaceId, object);
}

Result ModelDoc2::GetType(int& type)
{
    type = static_cast<int>(this->type());
    return CallRecord(kModelDoc2Name, "GetType").on(m_path).out("type", type).finish(Result::ok());
}

Result ModelDoc2::GetPathName(std::string& path)
{
    path = m_path;
    return CallRecord(kModelDoc2Name, "GetPathName").on(m_path).out("path", path).finish(Result::ok());
}

Result ModelDoc2::ConfigurationManager(std::shared_ptr<kelto::sw::ConfigurationManager>& manager)
{
    manager = std::make_shared<kelto::sw::ConfigurationManager>(self());
    return CallRecord(kModelDoc2Name, "ConfigurationManager").on(m_path).finish(Result::ok());
}

Result ModelDoc2::GetActiveConfiguration(std::shared_ptr<Configuration>& configuration)
{
    const std::string active = m_file.activeConfiguration();
    // A model without configurations gives null with Ok, not a failure.
    configuration = active.empty() ? nullptr : std::make_shared<Configuration>(self(), active);
    return CallRecord(kModelDoc2Name, "GetActiveConfiguration").on(m_path).out("name", active).finish(Result::ok());
}

Result ModelDoc2::Extension(std::shared_ptr<ModelDocExtension>& extension)
{
    extension = std::make_shared<ModelDocExtension>(self());
    return CallRecord(kModelDoc2Name, "Extension").on(m_path).finish(Result::ok());
}

Result ModelDoc2::GetConfigurationCount(int& count)
{
    count = static_cast<int>(m_file.configurationNames().size());
    return CallRecord(kModelDoc2Name, "GetConfigurationCount").on(m_path).out("count", count).finish(Result::ok());
}

Result ModelDoc2::GetCustomInfoCount2(const std::string& configuration, int& count)
{
    CallRecord record(kModelDoc2Name, "GetCustomInfoCount2");
    record.on(m_path).arg(configuration);
    const auto properties = m_file.properties(configuration);
    // A count of 0 has two meanings that the result tells apart: Ok when the property list is
    // empty, NotFound when the configuration does not exist.
    count = properties ? static_cast<int>(properties->size()) : 0;
    return record.out("count", count).finish(properties ? Result::ok() : missingConfiguration(configuration));
}

Result ModelDoc2::IGetCustomInfoNames2(const std::string& configuration, std::vector<std::string>& names)
{
    CallRecord record(kModelDoc2Name, "IGetCustomInfoNames2");
    record.on(m_path).arg(configuration);
    // Cleared before the lookup, so a failed call leaves no names from an earlier one.
    names.clear();
    const auto properties = m_file.properties(configuration);
    if (!properties)
        return record.finish(missingConfiguration(configuration));
    for (const PropertyRecord& property : *properties)
        names.push_back(property.name);
    return record.out("names", names).finish(Result::ok());
}

Result ModelDoc2::CustomInfo2(const std::string& configuration, const std::string& name, std::string& value)
{
    CallRecord record(kModelDoc2Name, "CustomInfo2");
    record.on(m_path).arg(configuration).arg(name);
    value.clear();
    const auto properties = m_file.properties(configuration);
    if (!properties)
        return record.finish(missingConfiguration(configuration));
    for (const PropertyRecord& property : *properties) {
        // The first match is the only one, because ModelFile refuses two property names that
        // differ only in case. The stored value is returned, not the resolved one.
        if (win::equalsIgnoringCase(property.name, name)) {
            value = property.value;
            return record.out("value", value).finish(Result::ok());
        }
    }
    return record.finish(Result::failure(Fault::NotFound, "no property is named \"" + name + "\""));
}

Result ModelDoc2::PutCustomInfo2(const std::string& configuration, const std::string& name, const std::string& value)
{
    CallRecord record(kModelDoc2Name, "PutCustomInfo2");
    record.on(m_path).arg(configuration).arg(name).arg(value);
    // Checked first because setProperty returns false both for an unknown configuration and for an
    // unknown property; after this test, false can only mean the property.
    if (!configuration.empty() && !m_file.hasConfiguration(configuration))
        return record.finish(missingConfiguration(configuration));
    return record.finish(m_file.setProperty(configuration, name, value)
                             ? Result::ok()
                             : Result::failure(Fault::NotFound, "no property is named \"" + name + "\""));
}

Result ModelDoc2::AddCustomInfo2(const std::string& name, int type, const std::string& value, bool& added)
{
    CallRecord record(kModelDoc2Name, "AddCustomInfo2");
    record.on(m_path).arg(name).arg(type).arg(value);
    // An empty name must not get into the file: parsing requires property names that are not
    // empty, so the saved model could not be opened again.
    if (name.empty())
        return record.finish(Result::failure(Fault::InvalidArgument, "a property needs a name"));
    // The value is also stored as the resolved value, since no expression is evaluated here. A
    // name already taken is still Ok and shows only in `added`.
    added = m_file.addProperty("", PropertyRecord{name, type, value, value});
    return record.out("added", added).finish(Result::ok());
}

Result ModelDoc2::Save2(bool silent, int& errors)
{
    CallRecord record(kModelDoc2Name, "Save2");
    record.on(m_path).arg(silent);
    std::string reason;
    bool saved = false;
    // Asked before writing, so a save set to fail leaves the file on disk untouched. `silent` is
    // recorded but changes nothing.
    if (m_store->savingFails(m_path))
        reason = "saving " + m_path + " is set to fail";
    else
        saved = m_file.write(m_path, &reason);
    errors = saved ? 0 : kSaveFailed;
    // The event stands for a file really written; a failed save shows only in the call's own
    // record.
    if (saved)
        host::TranscriptEvent("save").set("path", m_path).emit();
    return record.out("errors", errors).finish(saved ? Result::ok() : Result::failure(Fault::Failed, reason));
}

Result ModelDoc2::FirstFeature(std::shared_ptr<Feature>& feature)
{
    // Index 0 exists in any model because features() starts with the origin, which is also why
    // front() can be read below without a test.
    feature = std::make_shared<Feature>(self(), 0);
    return CallRecord(kModelDoc2Name, "FirstFeature").on(m_path).out("name", features().front().name).finish(Result::ok());
}

void ModelDoc2::addComponent(ComponentSlot component)
{
    // The record is copied into the file before the slot is moved from. Both lists must grow
    // together: features() reads the slots, while Save2 writes the file's records.
    m_file.addComponent(component.record);
    m_components.push_back(std::move(component));
}

std::vector<ModelDoc2::FeatureEntry> ModelDoc2::features() const
{
    // The component at position i becomes entry i + 1, so components "A-1" and "B-1" give the
    // origin, "A-1", "B-1". Feature indices depend on this order.
    std::vector<FeatureEntry> entries{{kOriginName, kOriginType}};
    for (const ComponentSlot& component : m_components)
        entries.push_back({component.record.name, kReferenceType});
    return entries;
}

void ModelDoc2::select(const FeatureEntry& feature, bool append, int mark)
{
    if (!append)
        m_selections.clear();
    // The names are copied, so a selection does not depend on the entry passed in, which may
    // belong to a temporary list.
    m_selections.push_back({feature.name, feature.typeName, mark});
    host::TranscriptEvent("select")
        .set("path", m_path)
        .set("feature", feature.name)
        .set("type", feature.typeName)
        .set("append", append)
        .set("mark", mark)
        .emit();
}

} // namespace kelto::sw
