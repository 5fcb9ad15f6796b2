#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelto::sw {

class ModelDoc2;

// The models the host holds in memory, one per file: a file that is opened
// again, or used by several assemblies, gives the same model. An assembly is
// loaded with the models of its resolved components; a lightweight or
// suppressed component's model is not loaded. Models stay while someone holds
// them (a window, an assembly, an add-in).
//
// Tests and scripts can make opening or saving a file fail on purpose.
class DocumentStore : public std::enable_shared_from_this<DocumentStore> {
public:
    // Assemblies nested deeper than this are refused.
    static constexpr int kMaxAssemblyDepth = 32;

    // The model at `path`, loaded when it is not in memory yet; null with the
    // reason when the file is missing, damaged, of another type than its
    // name says, or set to fail.
    std::shared_ptr<ModelDoc2> load(const std::string& path, std::string* error = nullptr);
    // The model at `path` when it is in memory.
    std::shared_ptr<ModelDoc2> find(const std::string& path) const;

    // A model in memory from another file of the same name (the host cannot
    // open two documents of one name); null when there is none.
    std::shared_ptr<ModelDoc2> sameNameElsewhere(const std::string& path) const;

    void failOpening(const std::string& path);
    void failSaving(const std::string& path);
    bool savingFails(const std::string& path) const;

    // The form of `path` the store keys models by: "\" taken as "/", made
    // absolute and lexically normal.
    static std::string normalPath(const std::string& path);
    // Where a component's file is: its path as an assembly names it, taken
    // relative to the assembly's folder unless it is absolute.
    static std::string componentPath(const std::string& assemblyFolder, const std::string& path);

private:
    std::shared_ptr<ModelDoc2> loadWithin(const std::string& path, std::vector<std::string>& chain,
                                          std::string* error);

    std::map<std::string, std::weak_ptr<ModelDoc2>> m_loaded;
    std::set<std::string> m_failingOpens;
    std::set<std::string> m_failingSaves;
};

} // namespace kelto::sw
