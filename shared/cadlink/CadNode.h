#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One node of the drawing or model data that a CAD plug-in exchanges with the
// client: a drawing, a block, a part or an assembly component, with its own
// named values (`fields`: "CAD_name", "CAD_path", "CAD_fullpath",
// "CAD_config" and whatever else a document carried), its related files and
// its property values. Texts are bytes in the local code page and are never
// transcoded; the maps order their keys by plain byte comparison.
//
// A node owns its children and is never shared: appending, copying and
// assigning copy whole subtrees, and each child's `parent` is the node that
// holds it. A copy starts without a parent (it is no child of the source's
// parent); an assignment keeps the target's own place in its tree.
class CadNode {
public:
    using TextMap = std::map<std::string, std::string>;

    TextMap fields;
    TextMap relFilePaths;
    TextMap properties;

    CadNode() = default;
    CadNode(const CadNode& other);
    CadNode(CadNode&& other) noexcept;
    CadNode& operator=(const CadNode& other);
    CadNode& operator=(CadNode&& other) noexcept;
    ~CadNode() = default;

    // Replaces the maps and the children with copies of `other`'s; the
    // parent stays. `other` may lie inside this node's own subtree.
    void assign(const CadNode& other);
    // Appends a deep copy of `node` and answers it.
    CadNode& appendChild(const CadNode& node);
    // Appends an empty child and answers it, for readers that fill it in place.
    CadNode& appendEmptyChild();
    // Deletes every child with its subtree.
    void clearChildren();

    CadNode* parent() const { return m_parent; }
    std::int32_t childCount() const { return static_cast<std::int32_t>(m_children.size()); }
    const CadNode& child(std::int32_t index) const { return *m_children.at(static_cast<std::size_t>(index)); }
    CadNode& child(std::int32_t index) { return *m_children.at(static_cast<std::size_t>(index)); }

    // The value of `fields[key]`, empty when the key is missing.
    std::string field(const std::string& key) const;

private:
    void copyChildrenOf(const CadNode& other);
    void adoptChildren();

    CadNode* m_parent = nullptr;
    std::vector<std::unique_ptr<CadNode>> m_children;
};
