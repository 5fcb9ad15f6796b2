/*
 * Keeps a tree of nodes in which a parent owns its children and each child points back to its
 * parent. Copies are deep, while moves take over the existing child nodes; both must set the
 * children's parent pointers to the new owner. Assignment replaces a node's content but leaves its
 * own parent pointer alone.
 */
#include "shared/cadlink/CadNode.h"

CadNode::CadNode(const CadNode& other)
    : fields(other.fields), relFilePaths(other.relFilePaths), properties(other.properties)
{
    copyChildrenOf(other);
}

CadNode::CadNode(CadNode&& other) noexcept
    : fields(std::move(other.fields)),
      relFilePaths(std::move(other.relFilePaths)),
      properties(std::move(other.properties)),
      m_children(std::move(other.m_children))
{
    other.m_children.clear();
    // The children still point to `other` at this stage.
    adoptChildren();
}

CadNode& CadNode::operator=(const CadNode& other)
{
    assign(other);
    return *this;
}

CadNode& CadNode::operator=(CadNode&& other) noexcept
{
    // Moving a node into itself would lose its children.
    if (this == &other)
        return *this;
    fields = std::move(other.fields);
    relFilePaths = std::move(other.relFilePaths);
    properties = std::move(other.properties);
    // `other` may be a descendant of this node: keep it alive until the
    // children have been taken from it.
    std::vector<std::unique_ptr<CadNode>> previous = std::move(m_children);
    m_children = std::move(other.m_children);
    other.m_children.clear();
    adoptChildren();
    return *this;
}

void CadNode::assign(const CadNode& other)
{
    if (this == &other)
        return;
    // Copied before anything of this node changes, since `other` may be
    // one of its descendants.
    CadNode copy(other);
    *this = std::move(copy);
}

CadNode& CadNode::appendChild(const CadNode& node)
{
    // The copy constructor brings the whole subtree along. Children live on the heap, so the
    // returned reference survives later appends, but not clearChildren or an assignment to this
    // node.
    m_children.push_back(std::make_unique<CadNode>(node));
    m_children.back()->m_parent = this;
    return *m_children.back();
}

CadNode& CadNode::appendEmptyChild()
{
    m_children.push_back(std::make_unique<CadNode>());
    m_children.back()->m_parent = this;
    return *m_children.back();
}

void CadNode::clearChildren()
{
    m_children.clear();
}

std::string CadNode::field(const std::string& key) const
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

void CadNode::copyChildrenOf(const CadNode& other)
{
    // Appends without clearing first, so it expects a node that has no children yet.
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        appendChild(*child);
}

void CadNode::adoptChildren()
{
    for (const auto& child : m_children)
        child->m_parent = this;
}
