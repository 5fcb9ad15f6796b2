#pragma once
#include <QStringList>

#include <map>
#include <optional>
#include <string>

#include "platform/win/RegistryKey.h"
#include "platform/win/RegistryTypes.h"

// Every key and value of the registry store's roots at one moment. Two of
// them, taken just before and just after a module's registration, tell what
// that registration changed; taking only that back leaves what other programs
// wrote in the same store meanwhile.
class RegistrySnapshot {
public:
    // Nothing, with the reason, when a root's file cannot be read.
    static std::optional<RegistrySnapshot> take(QString* error = nullptr);

    // Undoes the change from `before` to `after`: values get their earlier
    // data or go, keys made go once empty, keys removed come back. A value
    // or key that was changed again since `after` is someone else's now and
    // stays. The answer lists what could not be put back.
    static QStringList takeBack(const RegistrySnapshot& before, const RegistrySnapshot& after);

private:
    struct Value {
        kelto::win::RegistryRoot root;
        std::string key;
        std::string name;
        kelto::win::RegistryData data;
    };
    struct Key {
        kelto::win::RegistryRoot root;
        std::string path;
    };

    // Both indexed by root, folded path and, for values, folded name.
    std::map<std::string, Value> m_values;
    std::map<std::string, Key> m_keys;

    void add(kelto::win::RegistryRoot root, const std::string& path, const kelto::win::RegistryKey& key,
             std::size_t depth);
    static QString undoValue(const std::string& id, const RegistrySnapshot& before, const RegistrySnapshot& after,
                             const RegistrySnapshot& now);
    static QString undoMadeKey(const Key& key);
};
