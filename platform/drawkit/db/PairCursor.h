#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/geometry/Point3.h"

#include <cstddef>
#include <vector>

namespace kelto::drawkit {

class DbObject;

// Walks an entity's own pairs (up to its extended data) in file order, for
// data whose meaning lies in the order of its pairs (a hatch's boundary
// paths and pattern lines).
class PairCursor {
public:
    explicit PairCursor(const DbObject& entity);

    bool atEnd() const { return m_index >= m_end; }
    int code() const { return m_pairs[m_index].code; }
    void next() { ++m_index; }
    // The value of the pair with `code` at the cursor, which then moves on;
    // `otherwise` when the cursor is on another code.
    double real(int code, double otherwise = 0.0);
    long long integer(int code, long long otherwise = 0);
    // A point of the plane: x at `code`, y at code + 10.
    Point3 point(int code) { return pair(code, code + 10); }
    // Two values in file order (x first), read one after the other.
    Point3 pair(int xCode, int yCode);
    // Moves to the next pair with `code`; false at the end.
    bool seek(int code);

private:
    const std::vector<GroupPair>& m_pairs;
    std::size_t m_end;
    std::size_t m_index = 0;
};

} // namespace kelto::drawkit
