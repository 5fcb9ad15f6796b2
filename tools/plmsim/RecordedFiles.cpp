/*
 * Derives the stored files from the recorded replies. `of` walks each parsed reply of the listed
 * kinds, turns the addresses of file entries into object names and pairs each name with a text
 * computed from it. The content depends on nothing but the name, so repeated runs give the same
 * files.
 */
#include "tools/plmsim/RecordedFiles.h"

#include "platform/fstow/ObjectName.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/ReplyCatalog.h"

#include <set>

namespace kelto::plmsim {
namespace {

// The kinds of recorded replies that carry documents with their files.
const char* const kKindsWithFiles[] = {"documents", "dbom-trees", "related-docs"};

// Collects the object names of every file entry below `value`; the walk is
// as deep as the catalog's parse let the reply be.
void collectNames(const rapidjson::Value& value, std::set<std::string>& names)
{
    if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray())
            collectNames(element, names);
        return;
    }
    if (!value.IsObject())
        return;
    const rapidjson::Value* url = memberOf(value, "url");
    // An object counts as a file entry when it has a text "url" and a "fileType"; its members are
    // still walked afterwards, so nested entries are found too.
    if (url && url->IsString() && memberOf(value, "fileType")) {
        const std::string name = RecordedFiles::objectNameOf(url->GetString());
        if (!name.empty())
            names.insert(name);
    }
    for (const auto& member : value.GetObject())
        collectNames(member.value, names);
}

} // namespace

std::string RecordedFiles::objectNameOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const size_t path = url.find('/', scheme + 3);
    if (path == std::string::npos)
        return {};
    const std::string name = url.substr(path + 1);
    std::string reason;
    return kelto::fstow::ObjectName::isSafe(name, reason) ? name : std::string();
}

std::string RecordedFiles::contentOf(const std::string& objectName)
{
    return "Kelto recorded file " + objectName + "\n";
}

std::vector<RecordedFiles::File> RecordedFiles::of(const ReplyCatalog& catalog)
{
    // A file named by several replies is kept once, and the set puts the result in name order.
    std::set<std::string> names;
    for (const char* kind : kKindsWithFiles) {
        for (const ReplyCatalog::Reply* reply : catalog.all(kind))
            collectNames(reply->parsed, names);
    }
    std::vector<File> files;
    for (const std::string& name : names)
        files.push_back({name, contentOf(name)});
    return files;
}

} // namespace kelto::plmsim
