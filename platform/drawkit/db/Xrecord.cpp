/*
 * Reads and writes the data pairs of an XRECORD through its id. The object is looked up in the
 * database at each use instead of being held, so the public calls check `isValid` first and do
 * nothing, or return an empty result, when it is gone. Positions from callers are shifted by
 * `dataStart`, and changes go through `openForChange`.
 */
#include "platform/drawkit/db/Xrecord.h"

#include "platform/drawkit/db/Database.h"

namespace kelto::drawkit {

namespace {
constexpr int kCloningFlag = 280;
} // namespace

Xrecord::Xrecord(Database& database, ObjectId id) : m_database(database), m_id(id) {}

const DbObject* Xrecord::object() const
{
    return m_database.object(m_id);
}

bool Xrecord::isValid() const
{
    const DbObject* found = object();
    return found && !found->isErased() && found->isType("XRECORD");
}

std::size_t Xrecord::dataStart() const
{
    // Needs an existing object. For pairs 0, 5, 330, 100 "AcDbXrecord", 280, 1 the marker is at 3
    // and the data starts at 5; without the 280 pair it would start at 4.
    const auto& pairs = object()->pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].code == 100 && pairs[i].value == "AcDbXrecord") {
            const bool flagged = i + 1 < pairs.size() && pairs[i + 1].code == kCloningFlag;
            return i + (flagged ? 2 : 1);
        }
    }
    // Without the marker there is no data: start equals end, so `data` is empty and `setText`
    // returns false.
    return pairs.size();
}

std::size_t Xrecord::dataEnd() const
{
    return object()->pairs().size();
}

std::vector<GroupPair> Xrecord::data() const
{
    if (!isValid())
        return {};
    const auto& pairs = object()->pairs();
    return std::vector<GroupPair>(pairs.begin() + static_cast<std::ptrdiff_t>(dataStart()),
                                  pairs.begin() + static_cast<std::ptrdiff_t>(dataEnd()));
}

std::string Xrecord::text(std::size_t position) const
{
    if (!isValid() || dataStart() + position >= dataEnd())
        return {};
    return m_database.decodeText(object()->pairs()[dataStart() + position].value);
}

bool Xrecord::setText(std::size_t position, std::string_view utf8)
{
    if (!isValid() || dataStart() + position >= dataEnd())
        return false;
    m_database.openForChange(m_id)->replaceValue(dataStart() + position, m_database.encodeText(utf8));
    return true;
}

void Xrecord::setData(const std::vector<GroupPair>& data)
{
    if (!isValid())
        return;
    DbObject& record = *m_database.openForChange(m_id);
    // The start is kept from before the erasure, so the new pairs land right behind the record's
    // own head.
    const std::size_t start = dataStart();
    record.erasePairs(start, dataEnd() - start);
    record.insertPairs(start, data);
}

} // namespace kelto::drawkit
