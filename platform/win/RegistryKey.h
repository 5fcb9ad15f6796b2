#pragma once
#include "platform/win/RegistryTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto::win {

// One key of the registry tree with its values and subkeys. Names of keys
// and values compare without regard to case and keep the spelling they were
// created with; values keep the order they were created in. The empty value
// name is the key's default value.
class RegistryKey {
public:
    using Value = std::pair<std::string, RegistryData>;
    // Levels of keys below a root, as many as Windows allows. Every reader
    // and writer of key trees descends one call per level, so a deeper tree
    // is neither created nor read.
    static constexpr std::size_t kMaxDepth = 512;

    explicit RegistryKey(std::string name = {});

    const std::string& name() const { return m_name; }
    const std::vector<RegistryKey>& subkeys() const { return m_subkeys; }
    const std::vector<Value>& values() const { return m_values; }

    // The key at `path` (levels below this one); null when a level is missing.
    const RegistryKey* find(const std::vector<std::string>& path) const;
    RegistryKey* find(const std::vector<std::string>& path);
    RegistryKey& findOrCreate(const std::vector<std::string>& path);
    // Adds a whole subtree; false when a subkey of that name exists.
    bool addSubkey(RegistryKey subkey);
    bool removeSubkey(std::string_view name);
    // Removes every value and subkey; the key itself stays.
    void clear();

    const RegistryData* value(std::string_view name) const;
    void setValue(std::string_view name, RegistryData data);
    bool removeValue(std::string_view name);

private:
    RegistryKey* subkey(std::string_view name);

    std::string m_name;
    std::vector<Value> m_values;
    std::vector<RegistryKey> m_subkeys;
};

} // namespace kelto::win
