#pragma once
#include <cstdint>
#include <functional>

namespace kelto::drawkit {

// Names one object of one database for as long as the database lives, also
// after the object was erased. The null id names nothing.
class ObjectId {
public:
    ObjectId() = default;
    explicit ObjectId(std::uint32_t index) : m_index(index) {}

    bool isNull() const { return m_index == 0; }
    explicit operator bool() const { return m_index != 0; }
    std::uint32_t index() const { return m_index; }

    friend bool operator==(ObjectId a, ObjectId b) { return a.m_index == b.m_index; }
    friend bool operator!=(ObjectId a, ObjectId b) { return a.m_index != b.m_index; }
    friend bool operator<(ObjectId a, ObjectId b) { return a.m_index < b.m_index; }

private:
    std::uint32_t m_index = 0;
};

} // namespace kelto::drawkit

template <>
struct std::hash<kelto::drawkit::ObjectId> {
    std::size_t operator()(kelto::drawkit::ObjectId id) const noexcept { return id.index(); }
};
