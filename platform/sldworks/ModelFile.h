#pragma once
#include "platform/sldworks/DocumentType.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

namespace kelto::sw {

// Custom property types as the API numbers them.
enum PropertyType { PropertyTypeNumber = 3, PropertyTypeYesNo = 11, PropertyTypeText = 30, PropertyTypeDate = 64 };

struct PropertyRecord {
    std::string name;
    int type = PropertyTypeText;
    std::string value;     // as written, possibly an expression
    std::string resolved;  // the evaluated value
};

enum class ComponentState { Resolved, Lightweight, Suppressed };

struct ComponentRecord {
    std::string name;
    std::string path;           // relative to the assembly's folder, or absolute
    std::string configuration;  // the referenced configuration; empty: the model's active one
    ComponentState state = ComponentState::Resolved;
    bool hidden = false;
};

// A model file: a part, assembly or drawing under the host's names (".sldprt",
// ".sldasm", ".slddrw") holding JSON of our own:
//
//   {"type": "part" | "assembly" | "drawing",
//    "properties": [PROPERTY...],                 document properties
//    "configurations": [{"name": ..., "properties": [PROPERTY...]}...],
//    "activeConfiguration": NAME,                 default: the first
//    "components": [COMPONENT...]}                assemblies only
//   PROPERTY  = {"name": ..., "type": "text" | "number" | "yesno" | "date",
//                "value": ..., "resolved": ...}   type text, resolved = value when left out
//   COMPONENT = {"name": ..., "path": ..., "configuration": ...,
//                "state": "resolved" | "lightweight" | "suppressed", "hidden": BOOL}
//
// Names of configurations and properties compare without regard to case.
// Reading checks the whole structure and says where a file is damaged. The
// file is kept as read, so a save writes back members this class does not
// know, wherever they are.
class ModelFile {
public:
    // Deeper nesting than this is refused as damaged; the format needs five levels.
    static constexpr int kMaxDepth = 64;

    static std::optional<ModelFile> parse(const std::string& text, std::string* error = nullptr);
    // A missing or unreadable file is an error, as is a damaged one.
    static std::optional<ModelFile> read(const std::string& path, std::string* error = nullptr);
    static ModelFile empty(DocumentType type);

    std::string toJson() const;
    // Replaces the file atomically.
    bool write(const std::string& path, std::string* error = nullptr) const;

    DocumentType type() const;
    std::vector<std::string> configurationNames() const;
    // Empty when the model has no configuration.
    std::string activeConfiguration() const;
    bool hasConfiguration(const std::string& name) const;

    // The properties of a configuration, or of the document for the empty
    // name; nothing for a configuration the model does not have.
    std::optional<std::vector<PropertyRecord>> properties(const std::string& configuration) const;
    // Sets value and resolved value of an existing property; false when the
    // configuration or the property is not there.
    bool setProperty(const std::string& configuration, const std::string& name, const std::string& value);
    // Adds a property; false when one of that name exists or the
    // configuration is not there.
    bool addProperty(const std::string& configuration, const PropertyRecord& property);

    std::vector<ComponentRecord> components() const;
    void addComponent(const ComponentRecord& component);

private:
    ModelFile() = default;
    rapidjson::Value* propertyList(const std::string& configuration, bool create);
    const rapidjson::Value* propertyList(const std::string& configuration) const;

    rapidjson::Document m_document;
};

} // namespace kelto::sw
