/*
 * Stores registry trees as JSON files in one folder and carries out reads and changes of single
 * keys and values. A read loads the file, finds the key and hands it to a callback. A change takes
 * a lock, loads the tree, lets a callback alter it and writes it back only when the callback
 * reports Ok. No tree is kept between calls, so each one works on the file's present content;
 * reads take no lock.
 */
#include "platform/win/RegistryStore.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/CaseInsensitive.h"
#include "platform/win/Failure.h"
#include "platform/win/FileLock.h"
#include "platform/win/ReadFile.h"
#include "platform/win/RegistryJson.h"
#include "platform/win/UserFolders.h"

#include <algorithm>

namespace kelto::win {
namespace {

// Splits at either slash and drops empty levels: "\Software//Kelto\" gives "Software" and "Kelto".
// An empty text gives no levels, which means the root itself.
std::vector<std::string> levelsOf(const std::string& key)
{
    std::vector<std::string> levels;
    size_t start = 0;
    while (start <= key.size()) {
        // Without a further separator the search returns npos, which min turns into the end of the
        // text; `start` then passes the end and the loop stops.
        const size_t end = std::min(key.find_first_of("\\/", start), key.size());
        if (end > start)
            levels.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

RegistryStatus failed(std::string* error, const std::string& reason)
{
    fail(error, reason);
    return RegistryStatus::Failed;
}

RegistryStatus notFound(std::string* error, const std::string& what)
{
    if (error)
        *error = what + " does not exist";
    // Kept apart from Failed, so that callers can tell an absent key or value from a registry that
    // could not be read.
    return RegistryStatus::NotFound;
}

std::string keyText(const std::string& key)
{
    return "the key \"" + key + "\"";
}

// Windows keeps machine-wide classes in HKLM "SOFTWARE\Classes" and shows
// them as HKCR, so a key written under one name is read under the other.
const std::vector<std::string> kClassesRootLevels = {"SOFTWARE", "Classes"};

RegistryRoot fileRootOf(RegistryRoot root)
{
    return root == RegistryRoot::ClassesRoot ? RegistryRoot::LocalMachine : root;
}

// For ClassesRoot the key ".dwg" becomes "SOFTWARE", "Classes", ".dwg", which is its place in the
// machine's tree.
std::vector<std::string> levelsIn(RegistryRoot root, const std::string& key)
{
    std::vector<std::string> levels = levelsOf(key);
    if (root == RegistryRoot::ClassesRoot)
        levels.insert(levels.begin(), kClassesRootLevels.begin(), kClassesRootLevels.end());
    return levels;
}

// The levels of a key to be created; nothing, with the reason, when the key
// would lie deeper than a registry tree may reach.
std::optional<std::vector<std::string>> creatableLevels(RegistryRoot root, const std::string& key,
                                                        std::string* error)
{
    // The two levels put before a ClassesRoot key count as well, which leaves 510 of the 512 for
    // the key itself.
    std::vector<std::string> levels = levelsIn(root, key);
    if (levels.size() <= RegistryKey::kMaxDepth)
        return levels;
    fail(error, keyText(key) + " would lie deeper than " + std::to_string(RegistryKey::kMaxDepth) + " levels");
    return std::nullopt;
}

const char* fileNameOf(RegistryRoot root)
{
    // CurrentUser has a file of its own; any other root ends up in the machine's file.
    return fileRootOf(root) == RegistryRoot::CurrentUser ? "HKCU.json" : "HKLM.json";
}

} // namespace

std::string RegistryStore::defaultFolder()
{
    return environmentOr("KELTO_REGISTRY_DIR", userSettingsFolder() + "/registry");
}

RegistryStore::RegistryStore(std::string folder)
    : m_folder(std::move(folder))
{
}

std::string RegistryStore::filePath(RegistryRoot root) const
{
    return m_folder + "/" + fileNameOf(root);
}

std::optional<RegistryKey> RegistryStore::load(RegistryRoot root, std::string* error) const
{
    const std::string path = filePath(root);
    const auto file = readWholeFile(path, error);
    if (!file)
        return std::nullopt;
    // A registry that was never written is an empty tree. A damaged file must fail instead: if it
    // also passed as empty, the next change would overwrite it.
    if (!file->exists)
        return RegistryKey();
    std::string reason;
    auto tree = parseRegistryJson(file->bytes, &reason);
    if (!tree && error)
        *error = "the registry file " + path + " is damaged: " + reason;
    return tree;
}

// The key given to `read` lives in a tree that is dropped on return, so the callback must copy
// what it wants to keep. Its status becomes the result.
RegistryStatus RegistryStore::readKey(RegistryRoot root, const std::string& key, const Reader& read,
                                      std::string* error) const
{
    const auto tree = load(root, error);
    if (!tree)
        return RegistryStatus::Failed;
    const RegistryKey* found = tree->find(levelsIn(root, key));
    return found ? read(*found) : notFound(error, keyText(key));
}

// All changes pass through here. The lock spans loading, changing and writing, so that a second
// writer using it cannot slip in between and have its change overwritten.
RegistryStatus RegistryStore::changeRoot(RegistryRoot root, const Changer& change, std::string* error)
{
    // The folder has to exist before the lock file can be placed in it.
    if (!createPrivateFolder(m_folder, error))
        return RegistryStatus::Failed;
    const std::string path = filePath(root);
    // The lock lies on a file beside the data, since the data file is replaced by the write below.
    const FileLock lock(path + ".lock");
    if (!lock.isLocked())
        return failed(error, lock.error());
    auto tree = load(root, error);
    if (!tree)
        return RegistryStatus::Failed;
    const RegistryStatus status = change(*tree);
    // Anything but Ok leaves the file as it was, even if the callback has already altered the tree
    // in memory.
    if (status != RegistryStatus::Ok)
        return status;
    std::string reason;
    // The text is completed before the file is touched, so a name that cannot be written costs no
    // stored data.
    const auto json = registryToJson(*tree, &reason);
    if (!json)
        return failed(error, "cannot write the registry: " + reason);
    return writeFileAtomically(path, *json, error) ? RegistryStatus::Ok : RegistryStatus::Failed;
}

RegistryStatus RegistryStore::createKey(RegistryRoot root, const std::string& key, std::string* error)
{
    // A key that is too deep is refused before the folder, the lock or the file is touched.
    const auto levels = creatableLevels(root, key, error);
    if (!levels)
        return RegistryStatus::Failed;
    return changeRoot(root, [&](RegistryKey& tree) {
        // Creating a key that already exists also succeeds and leaves its content alone.
        tree.findOrCreate(*levels);
        return RegistryStatus::Ok;
    }, error);
}

RegistryStatus RegistryStore::keyExists(RegistryRoot root, const std::string& key, std::string* error) const
{
    return readKey(root, key, [](const RegistryKey&) { return RegistryStatus::Ok; }, error);
}

RegistryStatus RegistryStore::deleteKey(RegistryRoot root, const std::string& key, std::string* error)
{
    // This tests the key as given, not the result of levelsIn: for ClassesRoot that is never
    // empty, and an empty key would delete "Classes" with everything in it.
    if (levelsOf(key).empty())
        return failed(error, "the root key cannot be deleted");
    std::vector<std::string> levels = levelsIn(root, key);
    // The last level is removed from its parent. For a key of one level the remaining path is
    // empty and the parent is the root.
    const std::string last = levels.back();
    levels.pop_back();
    return changeRoot(root, [&](RegistryKey& tree) {
        RegistryKey* parent = tree.find(levels);
        return parent && parent->removeSubkey(last) ? RegistryStatus::Ok : notFound(error, keyText(key));
    }, error);
}

// Subkeys go along with the values. An empty key is allowed here and empties the whole root, or
// for ClassesRoot the "Classes" branch.
RegistryStatus RegistryStore::clearKey(RegistryRoot root, const std::string& key, std::string* error)
{
    return changeRoot(root, [&](RegistryKey& tree) {
        RegistryKey* found = tree.find(levelsIn(root, key));
        if (!found)
            return notFound(error, keyText(key));
        found->clear();
        return RegistryStatus::Ok;
    }, error);
}

RegistryStatus RegistryStore::setValue(RegistryRoot root, const std::string& key, const std::string& name,
                                       const RegistryData& data, std::string* error)
{
    const auto levels = creatableLevels(root, key, error);
    if (!levels)
        return RegistryStatus::Failed;
    return changeRoot(root, [&](RegistryKey& tree) {
        // Missing levels are created on the way, so a value can be set without calling createKey
        // first.
        tree.findOrCreate(*levels).setValue(name, data);
        return RegistryStatus::Ok;
    }, error);
}

RegistryStatus RegistryStore::readValue(RegistryRoot root, const std::string& key, const std::string& name,
                                        RegistryData& data, std::string* error) const
{
    return readKey(root, key, [&](const RegistryKey& found) {
        const RegistryData* value = found.value(name);
        if (!value)
            return notFound(error, "the value \"" + name + "\" of " + keyText(key));
        // Copied because `value` points into the loaded tree; `data` stays unchanged unless the
        // result is Ok.
        data = *value;
        return RegistryStatus::Ok;
    }, error);
}

RegistryStatus RegistryStore::deleteValue(RegistryRoot root, const std::string& key, const std::string& name,
                                          std::string* error)
{
    // A missing key and a missing value give the same status and message, and neither rewrites the
    // file.
    return changeRoot(root, [&](RegistryKey& tree) {
        RegistryKey* found = tree.find(levelsIn(root, key));
        return found && found->removeValue(name) ? RegistryStatus::Ok
                                                 : notFound(error, "the value \"" + name + "\" of " + keyText(key));
    }, error);
}

RegistryStatus RegistryStore::subkeyNames(RegistryRoot root, const std::string& key,
                                          std::vector<std::string>& names, std::string* error) const
{
    return readKey(root, key, [&](const RegistryKey& found) {
        // Cleared only once the key is found, so a failed call leaves the caller's list as it was.
        names.clear();
        for (const RegistryKey& subkey : found.subkeys())
            names.push_back(subkey.name());
        // Subkeys are stored in the order they were added; the names are sorted here without
        // regard to case.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return lessIgnoringCase(a, b);
        });
        return RegistryStatus::Ok;
    }, error);
}

RegistryStatus RegistryStore::valueNames(RegistryRoot root, const std::string& key,
                                         std::vector<std::string>& names, std::string* error) const
{
    // Unlike subkey names, these keep their stored order. A default value that was set appears as
    // an empty name.
    return readKey(root, key, [&](const RegistryKey& found) {
        names.clear();
        for (const auto& value : found.values())
            names.push_back(value.first);
        return RegistryStatus::Ok;
    }, error);
}

} // namespace kelto::win
