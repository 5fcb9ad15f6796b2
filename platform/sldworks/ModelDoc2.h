#pragma once
#include "platform/sldworks/ModelFile.h"
#include "platform/sldworks/Unknown.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::sw {

class Configuration;
class ConfigurationManager;
class DocumentStore;
class Feature;
class ModelDocExtension;

// A part, assembly or drawing in memory, read from its model file. Answers
// IModelDoc2 and, for an assembly, IAssemblyDoc (an AssemblyDoc object).
//
// Custom properties live at document level (the empty configuration name)
// and per configuration; their names compare without regard to case.
// Every call is recorded in the transcript with the model's path.
class ModelDoc2 : public Unknown {
public:
    static constexpr char kInterfaceId[] = "{B90793FB-EF3D-4B80-A5C4-99959CDB6CEB}";

    // A component of an assembly as loaded: its record, where its file is and
    // its model (null when the component is lightweight or suppressed).
    struct ComponentSlot {
        ComponentRecord record;
        std::string path;
        std::shared_ptr<ModelDoc2> model;
    };
    // One entry of the feature tree: an origin, then a "Reference" feature per
    // component of an assembly, named like the component.
    struct FeatureEntry {
        std::string name;
        std::string typeName;
    };
    struct Selection {
        std::string feature;
        std::string typeName;
        int mark = 0;
    };

    ModelDoc2(std::string path, ModelFile file, std::vector<ComponentSlot> components,
              std::shared_ptr<DocumentStore> store);

    Result queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object) override;

    Result GetType(int& type);
    Result GetPathName(std::string& path);
    Result ConfigurationManager(std::shared_ptr<kelto::sw::ConfigurationManager>& manager);
    Result GetActiveConfiguration(std::shared_ptr<Configuration>& configuration);
    Result Extension(std::shared_ptr<ModelDocExtension>& extension);
    Result GetConfigurationCount(int& count);
    // The empty configuration name means the document's own properties; an
    // unknown configuration is NotFound.
    Result GetCustomInfoCount2(const std::string& configuration, int& count);
    Result IGetCustomInfoNames2(const std::string& configuration, std::vector<std::string>& names);
    Result CustomInfo2(const std::string& configuration, const std::string& name, std::string& value);
    // Sets an existing property (NotFound when there is none of that name).
    Result PutCustomInfo2(const std::string& configuration, const std::string& name, const std::string& value);
    // Adds a document property; `added` is false when the name is taken.
    Result AddCustomInfo2(const std::string& name, int type, const std::string& value, bool& added);
    // Writes the model file (known and unknown members, added components);
    // Failure when the store is set to fail saving it or the write fails.
    Result Save2(bool silent, int& errors);
    Result FirstFeature(std::shared_ptr<Feature>& feature);

    const std::string& path() const { return m_path; }
    DocumentType type() const { return m_file.type(); }
    const ModelFile& file() const { return m_file; }
    ModelFile& file() { return m_file; }
    const std::vector<ComponentSlot>& components() const { return m_components; }
    void addComponent(ComponentSlot component);
    std::vector<FeatureEntry> features() const;
    const std::vector<Selection>& selections() const { return m_selections; }
    // Records the selection; without `append` earlier selections are dropped.
    void select(const FeatureEntry& feature, bool append, int mark);
    const std::shared_ptr<DocumentStore>& store() const { return m_store; }

private:
    std::shared_ptr<ModelDoc2> self();

    std::string m_path;
    ModelFile m_file;
    std::vector<ComponentSlot> m_components;
    std::shared_ptr<DocumentStore> m_store;
    std::vector<Selection> m_selections;
};

} // namespace kelto::sw
