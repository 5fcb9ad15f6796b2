#pragma once
#include <cstdint>

namespace kelto::acad {

class Database;

// A drawing handle split into the two 32-bit words that callers keep as
// integers (the low word holds bits 0-31).
struct Handle {
    std::uint64_t value = 0;

    std::uint32_t lowWord() const { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }
    std::uint32_t highWord() const { return static_cast<std::uint32_t>(value >> 32); }
};

// Names one object of one open database, as long as that database lives.
// The null id names nothing.
class ObjectId {
public:
    ObjectId() = default;
    ObjectId(const Database* database, std::uint32_t index) : m_database(database), m_index(index) {}

    bool isNull() const { return m_database == nullptr || m_index == 0; }
    const Database* database() const { return m_database; }
    std::uint32_t index() const { return m_index; }
    // The object's handle in its drawing; 0 for the null id.
    Handle handle() const;

    friend bool operator==(ObjectId a, ObjectId b) { return a.m_database == b.m_database && a.m_index == b.m_index; }
    friend bool operator!=(ObjectId a, ObjectId b) { return !(a == b); }

private:
    const Database* m_database = nullptr;
    std::uint32_t m_index = 0;
};

} // namespace kelto::acad
