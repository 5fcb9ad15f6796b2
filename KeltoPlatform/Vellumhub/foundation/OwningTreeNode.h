#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// The tree part of a node that owns its children: `Node` derives from
// OwningTreeNode<Node> and adds its payload. Children are separately
// allocated, owned and deleted with their parent; a child's parent is always
// the node that holds it, and a node that is not in a tree has no parent, so
// no copy ever points into the tree it was copied from.
template <typename Node>
class OwningTreeNode {
public:
    Node* parent() const { return m_parent; }
    int childCount() const { return m_children.size(); }
    Node* child(int index) const { return m_children.at(index); }
    const QVector<Node*>& children() const { return m_children; }

    // Appends a deep copy of `source` with its subtree as the last child and
    // returns it; the source is not changed.
    Node* appendChild(const Node& source)
    {
        Node* copy = new Node(source);
        copy->m_parent = self();
        m_children.append(copy);
        return copy;
    }

    // Deletes every child with its subtree.
    void clearChildren()
    {
        const QVector<Node*> children = std::exchange(m_children, {});
        for (Node* child : children)
            delete child;
    }

    // The 1-based positions from below the root down to this node, joined by
    // "."; "0" for a root.
    QString indexPath() const
    {
        QStringList positions;
        for (const Node* node = self(); node->m_parent; node = node->m_parent)
            positions.prepend(QString::number(node->m_parent->m_children.indexOf(const_cast<Node*>(node)) + 1));
        return positions.isEmpty() ? QStringLiteral("0") : positions.join(QLatin1Char('.'));
    }

protected:
    OwningTreeNode() = default;
    ~OwningTreeNode() { clearChildren(); }
    // The parent link belongs to the place of a node, so copies start free.
    OwningTreeNode(const OwningTreeNode&) {}
    OwningTreeNode& operator=(const OwningTreeNode&) { return *this; }

    // Appends deep copies of the source's children, in order.
    void copyChildrenOf(const Node& source)
    {
        for (const Node* child : source.m_children)
            appendChild(*child);
    }

    // Replaces this node's children by the donor's, without copying them.
    void adoptChildrenOf(Node& donor)
    {
        clearChildren();
        m_children = std::exchange(donor.m_children, {});
        for (Node* child : m_children)
            child->m_parent = self();
    }

private:
    Node* self() { return static_cast<Node*>(this); }
    const Node* self() const { return static_cast<const Node*>(this); }

    Node* m_parent = nullptr;
    QVector<Node*> m_children;
};
