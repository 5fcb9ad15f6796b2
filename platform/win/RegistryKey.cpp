/*
 * Implements a tree of keys in which each key owns its values and subkeys in vectors, searched
 * front to back by name. Paths are walked level by level with the same search, so an empty path
 * yields the starting key itself. Because the vectors hold their elements directly, adding or
 * removing one can move its neighbours; pointers and references obtained earlier must not be used
 * afterwards.
 */
#include "platform/win/RegistryKey.h"

#include "platform/win/CaseInsensitive.h"

#include <algorithm>

namespace kelto::win {
namespace {

template <typename Items, typename NameOf>
auto findNamed(Items& items, std::string_view name, NameOf nameOf)
{
    return std::find_if(items.begin(), items.end(),
                        [&](const auto& item) { return equalsIgnoringCase(nameOf(item), name); });
}

const std::string& keyName(const RegistryKey& key) { return key.name(); }
const std::string& valueName(const RegistryKey::Value& value) { return value.first; }

} // namespace

RegistryKey::RegistryKey(std::string name)
    : m_name(std::move(name))
{
}

RegistryKey* RegistryKey::subkey(std::string_view name)
{
    const auto found = findNamed(m_subkeys, name, keyName);
    return found == m_subkeys.end() ? nullptr : &*found;
}

const RegistryKey* RegistryKey::find(const std::vector<std::string>& path) const
{
    // The cast only shares the walk below, which changes nothing.
    return const_cast<RegistryKey*>(this)->find(path);
}

RegistryKey* RegistryKey::find(const std::vector<std::string>& path)
{
    RegistryKey* key = this;
    for (const std::string& level : path) {
        key = key->subkey(level);
        if (!key)
            return nullptr;
    }
    return key;
}

// Existing levels keep their spelling and missing ones take that of `path`. No depth is checked
// here, so the caller must respect kMaxDepth.
RegistryKey& RegistryKey::findOrCreate(const std::vector<std::string>& path)
{
    RegistryKey* key = this;
    for (const std::string& level : path) {
        RegistryKey* next = key->subkey(level);
        if (!next) {
            key->m_subkeys.emplace_back(level);
            // Taken after the insertion, which may have moved the other subkeys.
            next = &key->m_subkeys.back();
        }
        key = next;
    }
    return *key;
}

bool RegistryKey::addSubkey(RegistryKey subkey)
{
    // The parameter hides the method of the same name, hence "this->".
    if (this->subkey(subkey.name()))
        return false;
    m_subkeys.push_back(std::move(subkey));
    return true;
}

bool RegistryKey::removeSubkey(std::string_view name)
{
    const auto found = findNamed(m_subkeys, name, keyName);
    if (found == m_subkeys.end())
        return false;
    m_subkeys.erase(found);
    return true;
}

void RegistryKey::clear()
{
    m_values.clear();
    m_subkeys.clear();
}

const RegistryData* RegistryKey::value(std::string_view name) const
{
    const auto found = findNamed(m_values, name, valueName);
    return found == m_values.end() ? nullptr : &found->second;
}

void RegistryKey::setValue(std::string_view name, RegistryData data)
{
    const auto found = findNamed(m_values, name, valueName);
    // The old name and position stay: setting "PATH" over "Path" changes only the data.
    if (found != m_values.end())
        found->second = std::move(data);
    else
        m_values.emplace_back(std::string(name), std::move(data));
}

bool RegistryKey::removeValue(std::string_view name)
{
    const auto found = findNamed(m_values, name, valueName);
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

} // namespace kelto::win
