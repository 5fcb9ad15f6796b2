/*
 * Copying and appending clone each node into its own heap object. Assignment builds the whole set
 * of clones before it replaces the old list, so a clone that throws leaves the target unchanged.
 */
#include "serverapi/BOMInfoNodeArray.h"

BOMInfoNodeArray::BOMInfoNodeArray(const BOMInfoNodeArray& source)
{
    *this = source;
}

BOMInfoNodeArray& BOMInfoNodeArray::operator=(const BOMInfoNodeArray& source)
{
    if (this == &source)
        return *this;
    std::vector<std::unique_ptr<BOMInfoNode>> copies;
    copies.reserve(source.m_nodes.size());
    for (const auto& node : source.m_nodes)
        copies.push_back(std::make_unique<BOMInfoNode>(*node));
    m_nodes = std::move(copies);
    return *this;
}

int BOMInfoNodeArray::append(const BOMInfoNode& node)
{
    m_nodes.push_back(std::make_unique<BOMInfoNode>(node));
    return count();
}
