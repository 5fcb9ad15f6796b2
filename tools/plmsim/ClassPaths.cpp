/*
 * Flattens a classification tree into a map from class id to path, once at construction, and
 * answers path questions from that map without going back to the tree.
 */
#include "tools/plmsim/ClassPaths.h"

#include "tools/plmsim/Json.h"

namespace kelto::plmsim {
namespace {

// Deeper trees are cut there: no classification goes that deep.
constexpr int kDeepestClassPath = 64;

} // namespace

ClassPaths::ClassPaths(const rapidjson::Value* tree)
{
    const rapidjson::Value* children = tree ? memberOf(*tree, "children") : nullptr;
    if (children)
        add(*children, 0);
}

void ClassPaths::add(const rapidjson::Value& nodes, int depth)
{
    if (!nodes.IsArray() || depth >= kDeepestClassPath)
        return;
    for (const rapidjson::Value& node : nodes.GetArray()) {
        const std::string id = textMember(node, "id");
        const std::string path = textMember(node, "path");
        // emplace keeps the first path when an id occurs twice.
        if (!id.empty() && !path.empty())
            m_paths.emplace(id, path);
        if (const rapidjson::Value* children = memberOf(node, "children"))
            add(*children, depth + 1);
    }
}

std::string ClassPaths::pathOf(const std::string& classId) const
{
    const auto found = m_paths.find(classId);
    return found == m_paths.end() ? std::string() : found->second;
}

bool ClassPaths::within(const std::string& classId, const std::string& path) const
{
    // Comes before the lookup, so unknown classes lie within the empty path as well.
    if (path.empty())
        return true;
    const auto found = m_paths.find(classId);
    if (found == m_paths.end())
        return false;
    const std::string& classPath = found->second;
    // After the prefix a slash must follow, unless the path itself ends in one: "/mc-100" covers
    // "/mc-100/mc-110" but not "/mc-1000", where index 7 holds "0".
    return classPath == path
           || (classPath.size() > path.size() && classPath.compare(0, path.size(), path) == 0
               && (path.back() == '/' || classPath[path.size()] == '/'));
}

} // namespace kelto::plmsim
