/*
 * Loads model files and finds those already in memory, keyed by normalized path. Loading an
 * assembly recurses through its resolved components, with a chain of the assemblies being loaded
 * to stop cycles and deep nesting. The store holds weak references: a model lives while someone
 * else holds it, such as an assembly through its slots. Paths can also be marked to fail on
 * opening or saving.
 */
#include "platform/sldworks/DocumentStore.h"

#include "platform/sldworks/ModelDoc2.h"
#include "platform/sldworks/ModelFile.h"
#include "platform/win/CaseInsensitive.h"
#include "platform/win/Failure.h"

#include <algorithm>
#include <filesystem>

namespace kelto::sw {
namespace {

std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

std::string DocumentStore::normalPath(const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // Passed through unchanged, so that loadWithin can report that no file was named.
    if (slashed.empty())
        return slashed;
    // Makes different spellings share one key: where "/" is the separator, "/work/sub/../a"
    // becomes "/work/a". This works on the text alone, so the file need not exist.
    return std::filesystem::absolute(std::filesystem::path(slashed)).lexically_normal().string();
}

std::shared_ptr<ModelDoc2> DocumentStore::find(const std::string& path) const
{
    const auto found = m_loaded.find(normalPath(path));
    // An entry can outlive its model; lock() then gives null, the same answer as for a path that
    // was never loaded.
    return found == m_loaded.end() ? nullptr : found->second.lock();
}

std::shared_ptr<ModelDoc2> DocumentStore::load(const std::string& path, std::string* error)
{
    std::vector<std::string> chain;
    return loadWithin(path, chain, error);
}

std::shared_ptr<ModelDoc2> DocumentStore::loadWithin(const std::string& path, std::vector<std::string>& chain,
                                                     std::string* error)
{
    const std::string key = normalPath(path);
    if (key.empty()) {
        win::fail(error, "no file named");
        return nullptr;
    }
    // Comes before the test for failing opens, so a model already in memory is still returned
    // after failOpening.
    if (auto loaded = find(key))
        return loaded;
    if (m_failingOpens.count(key)) {
        win::fail(error, "opening " + key + " is set to fail");
        return nullptr;
    }
    // `find` cannot catch a cycle, because an assembly is registered only after its components are
    // loaded. If A uses B and B uses A, the chain is A, B when A comes up again.
    if (std::find(chain.begin(), chain.end(), key) != chain.end()) {
        win::fail(error, "the assembly " + key + " uses itself");
        return nullptr;
    }
    if (static_cast<int>(chain.size()) >= kMaxAssemblyDepth) {
        win::fail(error, key + ": assemblies nest deeper than " + std::to_string(kMaxAssemblyDepth) + " levels");
        return nullptr;
    }
    auto file = ModelFile::read(key, error);
    if (!file)
        return nullptr;
    const DocumentType named = documentTypeOfPath(key);
    // A path whose name tells no type is accepted with whatever type the file holds.
    if (named != DocumentType::None && named != file->type()) {
        win::fail(error, key + " holds a " + documentTypeName(file->type()) + ", not a " + documentTypeName(named));
        return nullptr;
    }

    std::vector<ModelDoc2::ComponentSlot> slots;
    chain.push_back(key);
    for (const ComponentRecord& record : file->components()) {
        ModelDoc2::ComponentSlot slot{record, componentPath(folderOf(key), record.path), nullptr};
        // Other states keep their slot and path but get no model, so their files are not opened
        // here.
        if (record.state == ComponentState::Resolved) {
            std::string reason;
            slot.model = loadWithin(slot.path, chain, &reason);
            if (!slot.model) {
                // Each level puts its own path in front of the reason, so the message traces the
                // way down to the file that failed.
                win::fail(error, key + ": the component " + record.name + " cannot be loaded: " + reason);
                return nullptr;
            }
        }
        slots.push_back(std::move(slot));
    }
    // The failure return above skips this pop. That does no harm, because one failed component
    // ends the whole load and the chain with it.
    chain.pop_back();

    // shared_from_this needs the store itself to be owned by a shared_ptr.
    auto model = std::make_shared<ModelDoc2>(key, std::move(*file), std::move(slots), shared_from_this());
    // Registered last, so a half-loaded assembly cannot be found. The assignment also replaces an
    // entry whose model is gone.
    m_loaded[key] = model;
    return model;
}

std::string DocumentStore::componentPath(const std::string& assemblyFolder, const std::string& path)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // A relative path is taken from the assembly's folder: "sub\a" in "/work" gives "/work/sub/a".
    // Any ".." stays in until loadWithin normalizes the path.
    return std::filesystem::path(slashed).is_absolute() ? slashed : assemblyFolder + "/" + slashed;
}

std::shared_ptr<ModelDoc2> DocumentStore::sameNameElsewhere(const std::string& path) const
{
    const std::string key = normalPath(path);
    const std::string name = std::filesystem::path(key).filename().string();
    for (const auto& [loadedPath, model] : m_loaded) {
        auto live = model.lock();
        // Skips models no longer in memory and the path asked about, so what is left is a live
        // file of the same name in another folder.
        if (live && loadedPath != key
            && win::equalsIgnoringCase(std::filesystem::path(loadedPath).filename().string(), name))
            return live;
    }
    return nullptr;
}

void DocumentStore::failOpening(const std::string& path)
{
    // Stored in normalized form, as the lookups use that form too; another spelling of the same
    // path still matches.
    m_failingOpens.insert(normalPath(path));
}

void DocumentStore::failSaving(const std::string& path)
{
    m_failingSaves.insert(normalPath(path));
}

bool DocumentStore::savingFails(const std::string& path) const
{
    return m_failingSaves.count(normalPath(path)) > 0;
}

} // namespace kelto::sw
