#pragma once
#include <rapidjson/document.h>

#include <map>
#include <string>

namespace kelto::plmsim {

// Where each class of a classification tree lies: class id -> its "path"
// ("/mc-100/mc-110"). A record lies within a path when its class's path is
// that path or one below it; every record lies within the empty path (the
// tree's root).
class ClassPaths {
public:
    ClassPaths() = default;
    // Reads the nodes of {"children": [{"id", "path", "children"}, ...]}; a
    // node without id or path is passed over, its children are not.
    explicit ClassPaths(const rapidjson::Value* tree);

    bool within(const std::string& classId, const std::string& path) const;
    // The path of a class; empty for an unknown one.
    std::string pathOf(const std::string& classId) const;

private:
    void add(const rapidjson::Value& nodes, int depth);

    std::map<std::string, std::string> m_paths;
};

} // namespace kelto::plmsim
