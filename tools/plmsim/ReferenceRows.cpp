/*
 * Looks up one row by id in a recorded reference reply, treating a flat grid as a tree whose nodes
 * have no children. The result points into the catalog's parsed reply, so it must not outlive it.
 */
#include "tools/plmsim/ReferenceRows.h"

#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"

namespace kelto::plmsim {
namespace {

const rapidjson::Value* nodeWithId(const rapidjson::Value& nodes, const std::string& id)
{
    if (!nodes.IsArray())
        return nullptr;
    // Depth first: a node is tested before its children, and its whole subtree before the next
    // sibling, so the first match in reading order wins.
    for (const rapidjson::Value& node : nodes.GetArray()) {
        if (textMember(node, "id") == id)
            return &node;
        if (const rapidjson::Value* children = memberOf(node, "children")) {
            if (const rapidjson::Value* found = nodeWithId(*children, id))
                return found;
        }
    }
    return nullptr;
}

} // namespace

const rapidjson::Value* referenceRow(const FixtureStore& fixtures, const char* reference, const std::string& id)
{
    const ReplyCatalog::Reply* reply = fixtures.replies().find("ref-data", reference);
    const rapidjson::Value* data = reply ? memberOf(reply->parsed, "data") : nullptr;
    if (!data || id.empty())
        return nullptr;
    const rapidjson::Value* rows = memberOf(*data, "recordList");
    // Without a "recordList" the "data" value itself is searched; if that is no array, the result
    // is null.
    return nodeWithId(rows ? *rows : *data, id);
}

} // namespace kelto::plmsim
