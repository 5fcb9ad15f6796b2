#pragma once
#include "shared/cadlink/CadNode.h"

#include <cstdint>
#include <vector>

// The node lists of the node documents: the further drawings of a "Mulit"
// list and the "Parents" of a material. Appending copies the node deeply.
class CadNodeList {
public:
    void append(const CadNode& node) { m_nodes.push_back(node); }
    // Appends an empty node and answers it, for readers that fill it in place.
    CadNode& appendEmpty() { return m_nodes.emplace_back(); }

    std::int32_t count() const { return static_cast<std::int32_t>(m_nodes.size()); }
    const CadNode& at(std::int32_t index) const { return m_nodes.at(static_cast<std::size_t>(index)); }
    CadNode& at(std::int32_t index) { return m_nodes.at(static_cast<std::size_t>(index)); }

    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    std::vector<CadNode> m_nodes;
};
