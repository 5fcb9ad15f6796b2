/*
 * Reads, edits and writes a model file as a JSON document kept whole in memory. Parsing checks the
 * structure once and refuses a damaged file, after which the accessors search the document
 * directly and convert what they find into records. Edits change the same document, so members
 * this code does not know are written back with the rest. Configuration and property names are
 * matched without regard to case, and duplicates are refused on reading and on adding, so a lookup
 * has at most one answer. Nothing reaches the disk until write is called.
 */
#include "platform/sldworks/ModelFile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/CaseInsensitive.h"
#include "platform/win/Failure.h"
#include "platform/win/ReadFile.h"
#include "shared/json/BoundedJson.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <stdexcept>

namespace kelto::sw {
namespace {

using rapidjson::Value;

struct PropertyTypeName {
    int type;
    const char* name;
};

// Used in both directions: reading looks up the word, adding a property looks up the number. The
// words are part of the file format, so changing one makes existing files that use it unreadable.
constexpr PropertyTypeName kPropertyTypes[] = {
    {PropertyTypeText, "text"},
    {PropertyTypeNumber, "number"},
    {PropertyTypeYesNo, "yesno"},
    {PropertyTypeDate, "date"},
};

struct StateName {
    ComponentState state;
    const char* name;
};

constexpr StateName kStates[] = {
    {ComponentState::Resolved, "resolved"},
    {ComponentState::Lightweight, "lightweight"},
    {ComponentState::Suppressed, "suppressed"},
};

// Reading stops at the first fault with this, naming where it is.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Built with the length because a JSON text may hold a zero character, at which a plain C string
// would end.
std::string textOf(const Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// Null means the member is absent. A member written as JSON null is still found, so the type
// checks of the callers refuse it instead of using a default.
const Value* member(const Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string requireText(const Value& object, const char* name, const std::string& where, bool allowEmpty)
{
    const Value* value = member(object, name);
    if (!value || !value->IsString() || (!allowEmpty && value->GetStringLength() == 0))
        throw Damage(where + "." + name + ": expected " + (allowEmpty ? "a text" : "a text that is not empty"));
    return textOf(*value);
}

// The default is for an absent member only; one that is there but is not a text is damage. An
// empty text passes here, so a "type" of "" is refused later by entryNamed.
std::string optionalText(const Value& object, const char* name, const std::string& where, const std::string& absent)
{
    return member(object, name) ? requireText(object, name, where, true) : absent;
}

// Unlike requireText, this adds no dot between `where` and the name, so callers pass it in
// `where`: "configurations[0]." gives "configurations[0].properties".
const Value* optionalArray(const Value& object, const char* name, const std::string& where)
{
    const Value* value = member(object, name);
    if (value && !value->IsArray())
        throw Damage(where + name + ": expected an array");
    return value;
}

const Value& requireObject(const Value& value, const std::string& where)
{
    if (!value.IsObject())
        throw Damage(where + ": expected an object");
    return value;
}

// Taking the table as an array reference lets the compiler supply its size. The returned reference
// points into the table itself, so it stays valid after the call. The comparison is exact: "Text"
// is not "text".
template <typename Entry, size_t Count>
const Entry& entryNamed(const Entry (&entries)[Count], const std::string& name, const std::string& where)
{
    for (const Entry& entry : entries) {
        if (name == entry.name)
            return entry;
    }
    throw Damage(where + ": unknown value \"" + name + "\"");
}

PropertyRecord readProperty(const Value& value, const std::string& where)
{
    requireObject(value, where);
    PropertyRecord property;
    property.name = requireText(value, "name", where, false);
    property.type = entryNamed(kPropertyTypes, optionalText(value, "type", where, "text"), where + ".type").type;
    property.value = requireText(value, "value", where, true);
    // Without a resolved value of its own, the property resolves to its plain value.
    property.resolved = optionalText(value, "resolved", where, property.value);
    return property;
}

std::vector<PropertyRecord> readProperties(const Value* list, const std::string& where)
{
    std::vector<PropertyRecord> properties;
    if (!list)
        return properties;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        PropertyRecord property = readProperty((*list)[i], where + "[" + std::to_string(i) + "]");
        // "Weight" and "WEIGHT" count as the same name. Were both let in, lookups would find the
        // first and the second could never be read or set by name.
        for (const PropertyRecord& earlier : properties) {
            if (win::equalsIgnoringCase(earlier.name, property.name))
                throw Damage(where + ": the property \"" + property.name + "\" is there twice");
        }
        properties.push_back(std::move(property));
    }
    return properties;
}

ComponentRecord readComponent(const Value& value, const std::string& where)
{
    requireObject(value, where);
    ComponentRecord component;
    component.name = requireText(value, "name", where, false);
    component.path = requireText(value, "path", where, false);
    component.configuration = optionalText(value, "configuration", where, "");
    component.state = entryNamed(kStates, optionalText(value, "state", where, "resolved"), where + ".state").state;
    if (const Value* hidden = member(value, "hidden")) {
        if (!hidden->IsBool())
            throw Damage(where + ".hidden: expected true or false");
        component.hidden = hidden->GetBool();
    }
    return component;
}

// Checks everything the accessors rely on, so they can read without checks.
void checkStructure(const Value& root)
{
    requireObject(root, "the model");
    const auto type = documentTypeNamed(requireText(root, "type", "", false));
    if (!type)
        throw Damage("type: expected \"part\", \"assembly\" or \"drawing\"");
    // The records are thrown away; the call is made for the faults it throws.
    readProperties(optionalArray(root, "properties", ""), "properties");

    std::vector<std::string> names;
    if (const Value* configurations = optionalArray(root, "configurations", "")) {
        for (rapidjson::SizeType i = 0; i < configurations->Size(); ++i) {
            const std::string where = "configurations[" + std::to_string(i) + "]";
            const Value& configuration = requireObject((*configurations)[i], where);
            const std::string name = requireText(configuration, "name", where, false);
            // Names gathered so far are compared here and used again below to check the active
            // configuration.
            for (const std::string& earlier : names) {
                if (win::equalsIgnoringCase(earlier, name))
                    throw Damage(where + ": the configuration \"" + name + "\" is there twice");
            }
            names.push_back(name);
            readProperties(optionalArray(configuration, "properties", where + "."), where + ".properties");
        }
    }
    if (member(root, "activeConfiguration")) {
        // An empty text is let through here but still refused below, since no configuration can
        // have an empty name. To have no active configuration, a file leaves the member out.
        const std::string active = requireText(root, "activeConfiguration", "", true);
        bool known = false;
        for (const std::string& name : names)
            known = known || win::equalsIgnoringCase(name, active);
        if (!known)
            throw Damage("activeConfiguration: no configuration is named \"" + active + "\"");
    }
    if (const Value* components = optionalArray(root, "components", "")) {
        // An empty list is accepted for parts and drawings; only actual entries are refused.
        if (*type != DocumentType::Assembly && !components->Empty())
            throw Damage("components: only an assembly has components");
        for (rapidjson::SizeType i = 0; i < components->Size(); ++i)
            readComponent((*components)[i], "components[" + std::to_string(i) + "]");
    }
}

// Reads "name" without a test, which holds because checkStructure has required it in each
// configuration. RapidJSON's operator[] asserts on a missing member.
const Value* configurationNamed(const Value& root, const std::string& name)
{
    const Value* configurations = member(root, "configurations");
    if (!configurations)
        return nullptr;
    for (const Value& configuration : configurations->GetArray()) {
        if (win::equalsIgnoringCase(textOf(configuration["name"]), name))
            return &configuration;
    }
    return nullptr;
}

// Casting const away is allowed because the caller's document is not const; the search itself
// exists only once.
Value* configurationNamed(Value& root, const std::string& name)
{
    return const_cast<Value*>(configurationNamed(static_cast<const Value&>(root), name));
}

Value* propertyNamed(Value& list, const std::string& name)
{
    for (Value& property : list.GetArray()) {
        if (win::equalsIgnoringCase(textOf(property["name"]), name))
            return &property;
    }
    return nullptr;
}

} // namespace

// Works in two stages with different messages: text that is not valid JSON, badly encoded or too
// deep is reported with its offset, while valid JSON of the wrong shape is reported with the
// member at fault. Damage is caught here, so it does not leave as an exception.
std::optional<ModelFile> ModelFile::parse(const std::string& text, std::string* error)
{
    ModelFile file;
    const auto parsed = json::parseBoundedJson<rapidjson::kParseValidateEncodingFlag>(file.m_document, text, kMaxDepth);
    if (parsed.IsError()) {
        win::fail(error, "not a model file at offset " + std::to_string(parsed.Offset()) + ": "
                             + json::jsonErrorReason(parsed, kMaxDepth));
        return std::nullopt;
    }
    try {
        checkStructure(file.m_document);
    } catch (const Damage& damage) {
        win::fail(error, std::string("a damaged model file: ") + damage.what());
        return std::nullopt;
    }
    return file;
}

std::optional<ModelFile> ModelFile::read(const std::string& path, std::string* error)
{
    std::string reason;
    const auto content = win::readWholeFile(path, &reason);
    if (!content) {
        win::fail(error, reason);
        return std::nullopt;
    }
    // A missing file is not a read error to readWholeFile, so it needs its own test before the
    // bytes are parsed.
    if (!content->exists) {
        win::fail(error, "the model file " + path + " does not exist");
        return std::nullopt;
    }
    auto file = parse(content->bytes, &reason);
    if (!file)
        win::fail(error, path + ": " + reason);
    return file;
}

// The type is the one member checkStructure requires, so a model holding just that can be saved
// and read again. The property and component lists are created when something is first added.
ModelFile ModelFile::empty(DocumentType type)
{
    ModelFile file;
    file.m_document.SetObject();
    file.m_document.AddMember("type", Value(documentTypeName(type), file.m_document.GetAllocator()),
                              file.m_document.GetAllocator());
    return file;
}

std::string ModelFile::toJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    m_document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// The whole document is turned into text first, so the write replaces the file's full content and
// does not patch parts of it.
bool ModelFile::write(const std::string& path, std::string* error) const
{
    return win::writeFileAtomically(path, toJson(), error);
}

DocumentType ModelFile::type() const
{
    return documentTypeNamed(textOf(m_document["type"])).value_or(DocumentType::None);
}

std::vector<std::string> ModelFile::configurationNames() const
{
    std::vector<std::string> names;
    if (const Value* configurations = member(m_document, "configurations")) {
        for (const Value& configuration : configurations->GetArray())
            names.push_back(textOf(configuration["name"]));
    }
    return names;
}

// Gives the name as the configuration itself spells it: with "Default" in the list and "default"
// as the active one, the result is "Default". Without the member the first configuration counts as
// active, and without configurations the result is empty.
std::string ModelFile::activeConfiguration() const
{
    const std::vector<std::string> names = configurationNames();
    if (const Value* active = member(m_document, "activeConfiguration")) {
        for (const std::string& name : names) {
            if (win::equalsIgnoringCase(name, textOf(*active)))
                return name;
        }
    }
    return names.empty() ? std::string() : names.front();
}

bool ModelFile::hasConfiguration(const std::string& name) const
{
    // The empty name is never a configuration; it stands for the document level, and callers test
    // for it separately.
    return !name.empty() && configurationNamed(m_document, name);
}

// Null means the configuration is unknown or, without `create`, that it has no list yet. The
// pointer leads into the document and may stop being valid once members are added to the same
// owner.
rapidjson::Value* ModelFile::propertyList(const std::string& configuration, bool create)
{
    auto& allocator = m_document.GetAllocator();
    Value* owner = configuration.empty() ? &m_document : configurationNamed(m_document, configuration);
    if (!owner)
        return nullptr;
    auto found = owner->FindMember("properties");
    if (found != owner->MemberEnd())
        return &found->value;
    if (!create)
        return nullptr;
    owner->AddMember("properties", Value(rapidjson::kArrayType), allocator);
    // Looked up again because AddMember may move the owner's members and takes over the value
    // passed to it.
    return &owner->FindMember("properties")->value;
}

const rapidjson::Value* ModelFile::propertyList(const std::string& configuration) const
{
    // Passing false keeps the const promise: the shared code then only searches and adds nothing.
    return const_cast<ModelFile*>(this)->propertyList(configuration, false);
}

std::optional<std::vector<PropertyRecord>> ModelFile::properties(const std::string& configuration) const
{
    // Tells an unknown configuration (no value) from one without properties (an empty list);
    // propertyList gives null for both.
    if (!configuration.empty() && !hasConfiguration(configuration))
        return std::nullopt;
    return readProperties(propertyList(configuration), "properties");
}

// Changes the text and leaves the property's type as it is. Nothing is created: a missing
// configuration, list or property gives false with the document unchanged.
bool ModelFile::setProperty(const std::string& configuration, const std::string& name, const std::string& value)
{
    Value* list = propertyList(configuration, false);
    Value* property = list ? propertyNamed(*list, name) : nullptr;
    if (!property)
        return false;
    auto& allocator = m_document.GetAllocator();
    (*property)["value"].SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    auto resolved = property->FindMember("resolved");
    // A stored resolved value must follow, or readers would keep getting the old one. When it is
    // absent nothing is added, because reading then falls back to the new value.
    if (resolved != property->MemberEnd())
        resolved->value.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    return true;
}

bool ModelFile::addProperty(const std::string& configuration, const PropertyRecord& property)
{
    // Tested before the list is asked for, since propertyList gives null for an unknown
    // configuration even with `create`, and the list is used below without a null test.
    if (!configuration.empty() && !hasConfiguration(configuration))
        return false;
    Value* list = propertyList(configuration, true);
    if (propertyNamed(*list, property.name))
        return false;
    auto& allocator = m_document.GetAllocator();
    Value entry(rapidjson::kObjectType);
    // The texts are copied into the document's allocator because the record belongs to the caller
    // and may be gone before the document is.
    entry.AddMember("name", Value(property.name.c_str(), allocator), allocator);
    for (const PropertyTypeName& type : kPropertyTypes) {
        // StringRef stores the pointer without copying, which holds here because the table's names
        // are literals that last as long as the program.
        if (type.type == property.type)
            entry.AddMember("type", Value(rapidjson::StringRef(type.name)), allocator);
    }
    entry.AddMember("value", Value(property.value.c_str(), allocator), allocator);
    entry.AddMember("resolved", Value(property.resolved.c_str(), allocator), allocator);
    list->PushBack(std::move(entry), allocator);
    return true;
}

std::vector<ComponentRecord> ModelFile::components() const
{
    std::vector<ComponentRecord> components;
    if (const Value* list = member(m_document, "components")) {
        // The records are built again on each call, so changing one does not change the file.
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
            components.push_back(readComponent((*list)[i], "components"));
    }
    return components;
}

void ModelFile::addComponent(const ComponentRecord& component)
{
    auto& allocator = m_document.GetAllocator();
    auto found = m_document.FindMember("components");
    // A new or part-only file may have no list, so it is made on first use. The iterator is
    // fetched again because it was the end position and adding a member may move the storage.
    if (found == m_document.MemberEnd()) {
        m_document.AddMember("components", Value(rapidjson::kArrayType), allocator);
        found = m_document.FindMember("components");
    }
    Value entry(rapidjson::kObjectType);
    entry.AddMember("name", Value(component.name.c_str(), allocator), allocator);
    entry.AddMember("path", Value(component.path.c_str(), allocator), allocator);
    entry.AddMember("configuration", Value(component.configuration.c_str(), allocator), allocator);
    for (const StateName& state : kStates) {
        if (state.state == component.state)
            entry.AddMember("state", Value(rapidjson::StringRef(state.name)), allocator);
    }
    // Written only when true; readComponent leaves the field at its default when the member is
    // absent.
    if (component.hidden)
        entry.AddMember("hidden", true, allocator);
    // PushBack takes over the entry, so its members must all be in place before this.
    found->value.PushBack(std::move(entry), allocator);
}

} // namespace kelto::sw
