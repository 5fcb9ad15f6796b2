#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace kelto::drawkit {

// Objects chosen by the user, each once, in the order they were chosen.
class SelectionSet {
public:
    SelectionSet() = default;
    explicit SelectionSet(const std::vector<ObjectId>& ids);

    // False when the id is null or already chosen.
    bool add(ObjectId id);
    // False when the id was not chosen.
    bool remove(ObjectId id);
    bool contains(ObjectId id) const;
    void clear();

    bool empty() const { return m_ids.empty(); }
    std::size_t size() const { return m_ids.size(); }
    const std::vector<ObjectId>& ids() const { return m_ids; }
    std::vector<ObjectId>::const_iterator begin() const { return m_ids.begin(); }
    std::vector<ObjectId>::const_iterator end() const { return m_ids.end(); }

    friend bool operator==(const SelectionSet& a, const SelectionSet& b) { return a.m_ids == b.m_ids; }

private:
    std::vector<ObjectId> m_ids;
    std::unordered_set<ObjectId> m_members;
};

} // namespace kelto::drawkit
