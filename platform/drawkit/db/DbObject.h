#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// One object of a drawing (a header section body, table, record, block,
// entity, dictionary, ...) held as the ordered group pairs of the file, with
// typed accessors over them. Accessors see only the object's own data:
// application groups ("102 {NAME" ... "102 }") and extended data (from the
// first 1001 on) are skipped. A subclass name ("AcDbText") narrows a lookup to
// the pairs after that subclass marker up to the next one; a file without
// subclass markers is searched whole. Setters replace the value text of an
// existing pair and leave every other pair as it was; a missing pair is added
// at the end of its subclass.
//
// Every value that enters an object from anywhere but the file it was read
// from passes one gate (`admitted`), whichever setter, factory or database
// operation brings it: a line break in it becomes a blank, so no value can
// end early in the written file and add pairs or objects of its own.
class DbObject {
public:
    DbObject() = default;
    // An object as the file holds it, read at `line`; its pairs are kept as
    // they are.
    DbObject(std::vector<GroupPair> pairs, long line);
    // A new object made by the program: every pair passes the gate.
    static DbObject created(std::vector<GroupPair> pairs);

    // The value of the leading 0 pair ("LINE", "TABLE", ...); empty for a
    // section body such as the header variables.
    std::string_view type() const;
    bool isType(std::string_view name) const { return type() == name; }
    ObjectId id() const { return m_id; }
    std::uint64_t handle() const { return m_handle; }
    std::uint64_t ownerHandle() const { return m_owner; }
    long line() const { return m_line; }
    bool isErased() const { return m_erased; }

    const std::vector<GroupPair>& pairs() const { return m_pairs; }
    // Objects that the file writes right behind this one and that belong to
    // it: table records of a table, entities of a block definition in the
    // BLOCKS section, attributes of an insert, vertices of a polyline.
    const std::vector<ObjectId>& children() const { return m_children; }
    // The object closing the children: ENDTAB, ENDBLK or SEQEND.
    ObjectId terminator() const { return m_terminator; }

    std::optional<std::size_t> find(int code, std::string_view subclass = {}) const;
    std::vector<std::size_t> findAll(int code, std::string_view subclass = {}) const;
    bool has(int code, std::string_view subclass = {}) const { return find(code, subclass).has_value(); }
    // The raw value text; empty when the pair is missing.
    std::string_view value(int code, std::string_view subclass = {}) const;
    std::optional<double> real(int code, std::string_view subclass = {}) const;
    std::optional<long long> integer(int code, std::string_view subclass = {}) const;
    std::optional<std::uint64_t> handleAt(int code, std::string_view subclass = {}) const;
    // A point stored as code (x), code + 10 (y) and code + 20 (z); z is 0 when
    // the file leaves it out.
    std::optional<Point3> point(int code, std::string_view subclass = {}) const;

    void setValue(int code, std::string value, std::string_view subclass = {});
    void setReal(int code, double value, std::string_view subclass = {});
    void setInteger(int code, long long value, std::string_view subclass = {});
    void setPoint(int code, const Point3& value, std::string_view subclass = {});
    // Removes every own pair of the code within the subclass.
    void remove(int code, std::string_view subclass = {});

    // Pair-level edits by position, for records whose pairs form lists
    // (dictionary entries, xrecord data).
    void replaceValue(std::size_t index, std::string value);
    void insertPairs(std::size_t index, std::vector<GroupPair> pairs);
    void erasePairs(std::size_t index, std::size_t count);
    // Gives the object new pairs, all of them through the gate.
    void replaceAllPairs(std::vector<GroupPair> pairs);

    // Handles named in an application group, e.g. "ACAD_XDICTIONARY" (360)
    // or "ACAD_REACTORS" (330).
    std::vector<std::uint64_t> groupHandles(std::string_view groupName) const;
    std::uint64_t extensionDictionaryHandle() const;

    // Pairs from the first extended-data pair (1001) on.
    std::size_t extendedDataStart() const;

private:
    friend class Database;
    friend class DxfReader;

    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    static GroupPair admitted(GroupPair pair);
    Range ownRange(std::string_view subclass) const;
    std::size_t insertPosition(std::string_view subclass) const;
    template <typename Visit>
    void visitOwn(const Range& range, Visit&& visit) const;

    std::vector<GroupPair> m_pairs;
    std::vector<ObjectId> m_children;
    ObjectId m_terminator;
    ObjectId m_id;
    std::uint64_t m_handle = 0;
    std::uint64_t m_owner = 0;
    long m_line = 0;
    bool m_erased = false;
    // False while the append of the object is taken back (undo, abort).
    bool m_appended = true;
};

} // namespace kelto::drawkit
