/*
 * Flattens both registry roots into maps of keys and values, and takes back what changed between
 * two such snapshots. take reads and parses the store files and add walks each tree. takeBack
 * compares before, after and a fresh third snapshot, and leaves alone whatever no longer is as the
 * "after" snapshot saw it. It works in three passes that must keep their order: deleted keys are
 * made again, values are put back, then keys that were added are removed once empty.
 */
#include "installer/setup/work/RegistrySnapshot.h"

#include "platform/win/CaseInsensitive.h"
#include "platform/win/ReadFile.h"
#include "platform/win/RegistryJson.h"
#include "platform/win/RegistryStore.h"

using kelto::win::RegistryData;
using kelto::win::RegistryKey;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

// HKCR is a view of HKLM, so these two hold the whole store.
constexpr RegistryRoot kRoots[] = {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser};

// Folding the case gives "Software\A" and "SOFTWARE\a" one id, so a different spelling does not
// look like a change. The entry itself keeps the path as it was spelled.
std::string keyId(RegistryRoot root, const std::string& path)
{
    return std::to_string(static_cast<int>(root)) + '|' + kelto::win::foldCase(path);
}

std::string valueId(RegistryRoot root, const std::string& path, const std::string& name)
{
    return keyId(root, path) + '|' + kelto::win::foldCase(name);
}

// The pointer leads into the map and is valid only while that map lives.
template <typename Map> const typename Map::mapped_type* entryOf(const Map& map, const std::string& id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

bool sameData(const RegistryData* a, const RegistryData* b)
{
    // Two absent values are equal, an absent and a present one differ, and the data is compared
    // only when both are there.
    return (a == nullptr) == (b == nullptr) && (a == nullptr || *a == *b);
}

QString labelOf(const std::string& key, const std::string& name)
{
    return QString::fromStdString(key + (name.empty() ? std::string() : ":" + name));
}

} // namespace

std::optional<RegistrySnapshot> RegistrySnapshot::take(QString* error)
{
    const RegistryStore store;
    RegistrySnapshot snapshot;
    for (const RegistryRoot root : kRoots) {
        std::string cause;
        const std::optional<kelto::win::FileContent> content = kelto::win::readWholeFile(store.filePath(root), &cause);
        // A store file that does not exist stands for an empty root. One that cannot be read or
        // parsed ends the whole snapshot, since a root wrongly taken as empty would make all its
        // entries look deleted.
        std::optional<RegistryKey> tree = content && content->exists ? kelto::win::parseRegistryJson(content->bytes, &cause)
                                                                     : std::optional<RegistryKey>(RegistryKey());
        if (!content || !tree) {
            if (error)
                *error = QString::fromStdString(store.filePath(root) + ": " + cause);
            return std::nullopt;
        }
        snapshot.add(root, std::string(), *tree, 0);
    }
    return snapshot;
}

void RegistrySnapshot::add(RegistryRoot root, const std::string& path, const RegistryKey& key, std::size_t depth)
{
    // A root has no path and gets no key entry, so it is never created or deleted; its own values
    // are still recorded.
    if (!path.empty())
        m_keys[keyId(root, path)] = {root, path};
    for (const RegistryKey::Value& value : key.values())
        m_values[valueId(root, path, value.first)] = {root, path, value.first, value.second};
    // Bounds the recursion: the values of a key at this depth are recorded, its subkeys are not.
    if (depth >= RegistryKey::kMaxDepth)
        return;
    for (const RegistryKey& subkey : key.subkeys())
        add(root, path.empty() ? subkey.name() : path + "\\" + subkey.name(), subkey, depth + 1);
}

QStringList RegistrySnapshot::takeBack(const RegistrySnapshot& before, const RegistrySnapshot& after)
{
    QString error;
    const std::optional<RegistrySnapshot> now = take(&error);
    // Without the present state nobody else's writes could be told apart, so nothing is changed
    // and the cause is the only answer.
    if (!now)
        return {error};
    QStringList stayed;
    RegistryStore store;
    // Remakes keys that were there before, were gone after and are still gone. This runs ahead of
    // the values, which need their keys, and in map order a parent comes before its children.
    for (const auto& [id, key] : before.m_keys) {
        if (!entryOf(after.m_keys, id) && !entryOf(now->m_keys, id)
            && store.createKey(key.root, key.path) == RegistryStatus::Failed)
            stayed.append(labelOf(key.path, {}));
    }
    // Serves as a set of ids: a value in both snapshots is handled once, and one that was added or
    // deleted is not missed.
    std::map<std::string, bool> changed;
    for (const auto& entry : before.m_values)
        changed[entry.first] = true;
    for (const auto& entry : after.m_values)
        changed[entry.first] = true;
    for (const auto& entry : changed) {
        const QString left = undoValue(entry.first, before, after, *now);
        if (!left.isEmpty())
            stayed.append(left);
    }
    // Children sort after their parents, so backwards they go first.
    for (auto key = after.m_keys.rbegin(); key != after.m_keys.rend(); ++key) {
        // A key that was there before stays, even if values in it changed.
        if (entryOf(before.m_keys, key->first))
            continue;
        const QString left = undoMadeKey(key->second);
        if (!left.isEmpty())
            stayed.append(left);
    }
    return stayed;
}

QString RegistrySnapshot::undoValue(const std::string& id, const RegistrySnapshot& before,
                                    const RegistrySnapshot& after, const RegistrySnapshot& now)
{
    const Value* earlier = entryOf(before.m_values, id);
    const Value* later = entryOf(after.m_values, id);
    const Value* current = entryOf(now.m_values, id);
    const auto dataOf = [](const Value* value) { return value ? &value->data : nullptr; };
    // Acts only on a value that the registration changed and nobody has touched since. With 1
    // before and 2 after, a present 2 goes back to 1, while a present 3 stays. A deleted value is
    // absent both after and now, so it passes the test and is written again.
    if (sameData(dataOf(earlier), dataOf(later)) || !sameData(dataOf(later), dataOf(current)))
        return QString();
    RegistryStore store;
    // When `earlier` is null, `later` is not: the test above has returned if both are absent.
    const RegistryStatus status = earlier ? store.setValue(earlier->root, earlier->key, earlier->name, earlier->data)
                                          : store.deleteValue(later->root, later->key, later->name);
    if (status != RegistryStatus::Failed)
        return QString();
    const Value& value = earlier ? *earlier : *later;
    return labelOf(value.key, value.name);
}

QString RegistrySnapshot::undoMadeKey(const Key& key)
{
    RegistryStore store;
    std::vector<std::string> values;
    std::vector<std::string> subkeys;
    // Lists the key as it is now, not from a snapshot, because the passes before this one have
    // already emptied it of what they took back.
    const RegistryStatus listed = store.valueNames(key.root, key.path, values);
    if (listed == RegistryStatus::NotFound)
        return QString();
    // The key is deleted only when both listings worked and found nothing; if either fails, its
    // contents are unknown and it is reported as left.
    if (listed == RegistryStatus::Ok && store.subkeyNames(key.root, key.path, subkeys) == RegistryStatus::Ok) {
        // A key someone else put something in meanwhile is theirs now.
        if (!values.empty() || !subkeys.empty() || store.deleteKey(key.root, key.path) != RegistryStatus::Failed)
            return QString();
    }
    return labelOf(key.path, {});
}
