#pragma once
#include "foundation/BOMInfoNode.h"

#include <memory>
#include <vector>

// A growable list of record trees: the further drawings of a node document
// ("Mulit") and the parents of a material write-back. Every element is a deep
// copy that owns its subtree; elements never move once appended, so the
// parent links inside them stay valid.
class BOMInfoNodeArray {
public:
    BOMInfoNodeArray() = default;
    BOMInfoNodeArray(const BOMInfoNodeArray& source);
    BOMInfoNodeArray& operator=(const BOMInfoNodeArray& source);
    BOMInfoNodeArray(BOMInfoNodeArray&&) = default;
    BOMInfoNodeArray& operator=(BOMInfoNodeArray&&) = default;
    ~BOMInfoNodeArray() = default;

    // Appends a deep copy of `node` and returns the new count.
    int append(const BOMInfoNode& node);
    int count() const { return static_cast<int>(m_nodes.size()); }
    const BOMInfoNode& at(int index) const { return *m_nodes.at(static_cast<size_t>(index)); }
    BOMInfoNode& at(int index) { return *m_nodes.at(static_cast<size_t>(index)); }
    void clear() { m_nodes.clear(); }

private:
    std::vector<std::unique_ptr<BOMInfoNode>> m_nodes;
};
