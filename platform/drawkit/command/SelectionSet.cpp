/*
 * Keeps a vector for the order of choice and a hash set for quick membership tests; add, remove
 * and clear change both, so they hold the same ids.
 */
#include "platform/drawkit/command/SelectionSet.h"

#include <algorithm>

namespace kelto::drawkit {

SelectionSet::SelectionSet(const std::vector<ObjectId>& ids)
{
    for (ObjectId id : ids)
        add(id);
}

bool SelectionSet::add(ObjectId id)
{
    if (id.isNull() || contains(id))
        return false;
    m_ids.push_back(id);
    m_members.insert(id);
    return true;
}

bool SelectionSet::remove(ObjectId id)
{
    if (m_members.erase(id) == 0)
        return false;
    // The set has confirmed the id, so find() cannot return end() here.
    m_ids.erase(std::find(m_ids.begin(), m_ids.end(), id));
    return true;
}

bool SelectionSet::contains(ObjectId id) const
{
    return m_members.count(id) != 0;
}

void SelectionSet::clear()
{
    m_ids.clear();
    m_members.clear();
}

} // namespace kelto::drawkit
