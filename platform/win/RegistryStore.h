#pragma once
#include "platform/win/RegistryKey.h"
#include "platform/win/RegistryTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelto::win {

// The registry as a file store: one JSON file per root ("HKLM.json",
// "HKCU.json") in one folder, shared by every program of the user. HKCR is a
// view of HKLM "SOFTWARE\Classes", as on Windows: it has no file of its own
// and `filePath` names HKLM's for it. Key paths are levels separated by "\"
// or "/" (empty levels are skipped; the empty path is the root). Names compare
// without regard to case and keep the spelling of their creation.
//
// Every change reads the root's file, changes it and replaces it atomically
// while holding a lock on "<root file>.lock", so changes of several programs
// at once are all kept. A file that is not a valid registry file is reported
// as damaged and left as it is: it is never read as empty nor overwritten.
class RegistryStore {
public:
    // $KELTO_REGISTRY_DIR, else "registry" in the user's settings folder.
    static std::string defaultFolder();

    explicit RegistryStore(std::string folder = defaultFolder());

    const std::string& folder() const { return m_folder; }
    std::string filePath(RegistryRoot root) const;

    // Creates the key and any missing level above it; an existing key is Ok.
    RegistryStatus createKey(RegistryRoot root, const std::string& key, std::string* error = nullptr);
    RegistryStatus keyExists(RegistryRoot root, const std::string& key, std::string* error = nullptr) const;
    // Deletes the key with all its values and subkeys.
    RegistryStatus deleteKey(RegistryRoot root, const std::string& key, std::string* error = nullptr);
    // Deletes every value and subkey of the key; the key stays.
    RegistryStatus clearKey(RegistryRoot root, const std::string& key, std::string* error = nullptr);

    // Sets a value (the empty name is the default value), creating the key when missing.
    RegistryStatus setValue(RegistryRoot root, const std::string& key, const std::string& name,
                            const RegistryData& data, std::string* error = nullptr);
    RegistryStatus readValue(RegistryRoot root, const std::string& key, const std::string& name,
                             RegistryData& data, std::string* error = nullptr) const;
    RegistryStatus deleteValue(RegistryRoot root, const std::string& key, const std::string& name,
                               std::string* error = nullptr);

    // Subkey names sorted without regard to case, as Windows lists them.
    RegistryStatus subkeyNames(RegistryRoot root, const std::string& key, std::vector<std::string>& names,
                               std::string* error = nullptr) const;
    // Value names in the order the values were created.
    RegistryStatus valueNames(RegistryRoot root, const std::string& key, std::vector<std::string>& names,
                              std::string* error = nullptr) const;

private:
    using Reader = std::function<RegistryStatus(const RegistryKey&)>;
    using Changer = std::function<RegistryStatus(RegistryKey&)>;

    // Hands the key at `key` to `read`; NotFound when it is missing.
    RegistryStatus readKey(RegistryRoot root, const std::string& key, const Reader& read,
                           std::string* error) const;
    // Runs `change` on the root under the lock and saves the result when it answers Ok.
    RegistryStatus changeRoot(RegistryRoot root, const Changer& change, std::string* error);
    std::optional<RegistryKey> load(RegistryRoot root, std::string* error) const;

    std::string m_folder;
};

} // namespace kelto::win
