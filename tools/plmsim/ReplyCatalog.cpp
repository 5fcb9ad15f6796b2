/*
 * Loads a folder of recorded JSON replies into a map per kind, where the kind is the subfolder's
 * name. `load` passes each subfolder to `loadKind`, which keys a reply by values inside it when
 * the kind has a rule and by its file name otherwise. `find` and `all` then hand out pointers into
 * these maps, so `load` has to come first and the catalog must outlive the pointers.
 */
#include "tools/plmsim/ReplyCatalog.h"

#include "tools/plmsim/Json.h"

#include <rapidjson/pointer.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace kelto::plmsim {
namespace {

// Kinds whose replies name their own key; each pointer gives one part of it.
struct KeyRule {
    const char* kind;
    // JSON pointers to text values. Two of them are read as code and revision, in that order; with
    // one, its value is the key.
    std::vector<const char*> pointers;
};

const std::vector<KeyRule>& keyRules()
{
    static const std::vector<KeyRule> rules = {
        {"materials", {"/data/code", "/data/revision"}},
        {"documents", {"/data/code", "/data/revision"}},
        {"ebom-children", {"/data/0/id"}},
        {"ebom-trees", {"/data/0/id"}},
        {"dbom-trees", {"/data/0/id"}},
        {"related-docs", {"/data/success/0/id"}},
    };
    return rules;
}

const KeyRule* keyRuleOf(const std::string& kind)
{
    // Null means the kind has no rule, and its replies are keyed by file name.
    for (const KeyRule& rule : keyRules()) {
        if (kind == rule.kind)
            return &rule;
    }
    return nullptr;
}

std::string pointedText(const rapidjson::Value& root, const char* pointer)
{
    // A path that does not exist and a value that is not text both give an empty string, which
    // `embeddedKey` treats as a missing part.
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(root);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// The key a reply carries, or empty when a part of it is missing.
std::string embeddedKey(const KeyRule& rule, const rapidjson::Value& reply)
{
    std::vector<std::string> parts;
    for (const char* pointer : rule.pointers) {
        parts.push_back(pointedText(reply, pointer));
        if (parts.back().empty())
            return {};
    }
    return parts.size() == 2 ? ReplyCatalog::codeRevisionKey(parts[0], parts[1]) : parts[0];
}

// The entries of a folder, sorted; false with the reason when it cannot be read.
bool listFolder(const fs::path& folder, std::vector<fs::path>& entries, std::string& error)
{
    std::error_code failure;
    // The `error_code` forms report a failure through `failure` without throwing; it is tested
    // before each step and once more after the loop, since `increment` can fail too.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
        entries.push_back(it->path());
    if (failure) {
        error = folder.string() + ": " + failure.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the load order, and so the first error
    // reported, the same on each run.
    std::sort(entries.begin(), entries.end());
    return true;
}

} // namespace

// Plain joining would be ambiguous: code "A1" with revision "02" and code "A10" with revision "2"
// both give "A102".
std::string ReplyCatalog::codeRevisionKey(const std::string& code, const std::string& revision)
{
    // A control character cannot occur in a code, so no two pairs share a key.
    return code + '\x1f' + revision;
}

// Files directly in `folder` are skipped. Loading stops at the first error, and the replies read
// before it stay in the catalog.
bool ReplyCatalog::load(const std::string& folder, std::string& error)
{
    std::vector<fs::path> kinds;
    if (!listFolder(folder, kinds, error))
        return false;
    for (const fs::path& kind : kinds) {
        std::error_code failure;
        const bool isFolder = fs::is_directory(kind, failure);
        if (failure) {
            error = kind.string() + ": " + failure.message();
            return false;
        }
        if (isFolder && !loadKind(kind, error))
            return false;
    }
    return true;
}

bool ReplyCatalog::loadKind(const fs::path& folder, std::string& error)
{
    const std::string kind = folder.filename().string();
    const KeyRule* rule = keyRuleOf(kind);
    // Creates the kind's map even if the folder holds no replies. Map references stay valid when
    // other kinds are added.
    std::map<std::string, Reply>& replies = m_replies[kind];
    std::vector<fs::path> files;
    if (!listFolder(folder, files, error))
        return false;
    for (const fs::path& path : files) {
        if (path.extension() != ".json")
            continue;
        Reply reply;
        // Fills the parsed tree and the file's text together, so a caller can serve the text
        // unchanged while searching the tree.
        if (!readJsonFile(path.string(), reply.parsed, error, &reply.text))
            return false;
        if (!reply.parsed.IsObject()) {
            error = path.string() + ": a reply object is expected";
            return false;
        }
        const std::string key = rule ? embeddedKey(*rule, reply.parsed) : path.stem().string();
        if (key.empty()) {
            error = path.string() + ": the reply does not name its object";
            return false;
        }
        // `emplace` keeps the first reply on an equal key and reports false. For kinds with a rule
        // this catches two differently named files that describe the same object.
        if (!replies.emplace(key, std::move(reply)).second) {
            error = path.string() + ": another reply of " + kind + " names the same object";
            return false;
        }
    }
    return true;
}

const ReplyCatalog::Reply* ReplyCatalog::find(const std::string& kind, const std::string& key) const
{
    const auto replies = m_replies.find(kind);
    if (replies == m_replies.end())
        return nullptr;
    const auto reply = replies->second.find(key);
    return reply == replies->second.end() ? nullptr : &reply->second;
}

// The pointers come in key order, and an unknown kind gives an empty list. Map nodes do not move,
// so adding other replies leaves the pointers valid.
std::vector<const ReplyCatalog::Reply*> ReplyCatalog::all(const std::string& kind) const
{
    std::vector<const Reply*> result;
    const auto replies = m_replies.find(kind);
    if (replies != m_replies.end()) {
        for (const auto& [key, reply] : replies->second)
            result.push_back(&reply);
    }
    return result;
}

} // namespace kelto::plmsim
