/*
 * Reads and edits an object as a flat list of code and text pairs, with no index beside it. Typed
 * reads go through find, which walks the range ownRange picks and skips application groups, and
 * then convert the text. Typed setters turn the value into text and end in setValue, which
 * replaces the first match or inserts a new pair. Positions refer to the whole list and hold only
 * until the next insertion or removal.
 */
#include "platform/drawkit/db/DbObject.h"

#include "platform/drawkit/db/ValueText.h"

#include <algorithm>

namespace kelto::drawkit {

namespace {
constexpr int kSubclassCode = 100;
constexpr int kGroupCode = 102;
constexpr int kExtendedDataStart = 1001;

// A 102 pair with any other value, such as "}" or an empty one, counts as closing. The emptiness
// test must come before front().
bool opensGroup(const GroupPair& pair)
{
    return pair.code == kGroupCode && !pair.value.empty() && pair.value.front() == '{';
}
} // namespace

DbObject::DbObject(std::vector<GroupPair> pairs, long line) : m_pairs(std::move(pairs)), m_line(line) {}

std::string_view DbObject::type() const
{
    if (m_pairs.empty() || m_pairs.front().code != 0)
        return {};
    return m_pairs.front().value;
}

// Without extended data this is the size of the list, so callers can use the result as an end
// bound either way.
std::size_t DbObject::extendedDataStart() const
{
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].code == kExtendedDataStart)
            return i;
    }
    return m_pairs.size();
}

// For the pairs 0 TEXT, 5 2A, 100 AcDbEntity, 8 0, 100 AcDbText, 1 Hi, the subclass "AcDbText"
// gives {5, 6}, "AcDbEntity" gives {3, 4} and an empty name gives {1, 6}. If a marker occurs
// twice, the first one counts.
DbObject::Range DbObject::ownRange(std::string_view subclass) const
{
    const std::size_t end = extendedDataStart();
    // The leading 0 pair is left out, so a lookup of code 0 cannot return the type and a setter
    // cannot overwrite it.
    const std::size_t first = !m_pairs.empty() && m_pairs.front().code == 0 ? 1 : 0;
    if (subclass.empty())
        return {first, end};
    for (std::size_t i = first; i < end; ++i) {
        if (m_pairs[i].code != kSubclassCode || m_pairs[i].value != subclass)
            continue;
        std::size_t stop = i + 1;
        while (stop < end && m_pairs[stop].code != kSubclassCode)
            ++stop;
        return {i + 1, stop};
    }
    // If the object has markers but not the wanted one, the range is empty, so a pair of another
    // subclass with the same code is not mistaken for it. Only an object without markers is
    // searched whole.
    for (std::size_t i = first; i < end; ++i) {
        if (m_pairs[i].code == kSubclassCode)
            return {end, end};
    }
    return {first, end};
}

// The callback returns false to stop the walk. Group markers are not visited themselves: with 102
// {ACAD_REACTORS, 330 1F, 102 }, 330 2B, a search for 330 sees only 2B.
template <typename Visit>
void DbObject::visitOwn(const Range& range, Visit&& visit) const
{
    bool inGroup = false;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const GroupPair& pair = m_pairs[i];
        if (pair.code == kGroupCode) {
            inGroup = opensGroup(pair);
            continue;
        }
        if (!inGroup && !visit(i))
            return;
    }
}

std::optional<std::size_t> DbObject::find(int code, std::string_view subclass) const
{
    std::optional<std::size_t> found;
    visitOwn(ownRange(subclass), [&](std::size_t i) {
        if (m_pairs[i].code != code)
            return true;
        found = i;
        return false;
    });
    return found;
}

std::vector<std::size_t> DbObject::findAll(int code, std::string_view subclass) const
{
    std::vector<std::size_t> found;
    visitOwn(ownRange(subclass), [&](std::size_t i) {
        if (m_pairs[i].code == code)
            found.push_back(i);
        return true;
    });
    return found;
}

std::string_view DbObject::value(int code, std::string_view subclass) const
{
    const auto index = find(code, subclass);
    return index ? std::string_view(m_pairs[*index].value) : std::string_view();
}

std::optional<double> DbObject::real(int code, std::string_view subclass) const
{
    const auto index = find(code, subclass);
    return index ? ValueText::toReal(m_pairs[*index].value) : std::nullopt;
}

std::optional<long long> DbObject::integer(int code, std::string_view subclass) const
{
    const auto index = find(code, subclass);
    return index ? ValueText::toInteger(m_pairs[*index].value) : std::nullopt;
}

std::optional<std::uint64_t> DbObject::handleAt(int code, std::string_view subclass) const
{
    const auto index = find(code, subclass);
    return index ? ValueText::toHandle(m_pairs[*index].value) : std::nullopt;
}

// Code 11 reads 11, 21 and 31. A missing or unreadable x or y means no point at all, while z falls
// back to 0.
std::optional<Point3> DbObject::point(int code, std::string_view subclass) const
{
    const auto x = real(code, subclass);
    const auto y = real(code + 10, subclass);
    if (!x || !y)
        return std::nullopt;
    return Point3{*x, *y, real(code + 20, subclass).value_or(0.0)};
}

std::size_t DbObject::insertPosition(std::string_view subclass) const
{
    return ownRange(subclass).end;
}

GroupPair DbObject::admitted(GroupPair pair)
{
    pair.value = ValueText::singleLine(std::move(pair.value));
    pair.codeLine = 0;
    return pair;
}

DbObject DbObject::created(std::vector<GroupPair> pairs)
{
    DbObject object;
    object.replaceAllPairs(std::move(pairs));
    return object;
}

void DbObject::replaceAllPairs(std::vector<GroupPair> pairs)
{
    for (GroupPair& pair : pairs)
        pair = admitted(std::move(pair));
    m_pairs = std::move(pairs);
}

// An index past the end is ignored. Only the admitted value is taken over, so the pair keeps its
// code and its codeLine.
void DbObject::replaceValue(std::size_t index, std::string value)
{
    if (index < m_pairs.size())
        m_pairs[index].value = admitted(GroupPair(m_pairs[index].code, std::move(value))).value;
}

void DbObject::insertPairs(std::size_t index, std::vector<GroupPair> pairs)
{
    for (GroupPair& pair : pairs)
        pair = admitted(std::move(pair));
    index = std::min(index, m_pairs.size());
    m_pairs.insert(m_pairs.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(pairs.begin()),
                   std::make_move_iterator(pairs.end()));
}

void DbObject::erasePairs(std::size_t index, std::size_t count)
{
    index = std::min(index, m_pairs.size());
    // Limited after the index, so the subtraction cannot wrap. With 5 pairs, index 3 and count 10,
    // two pairs are erased.
    count = std::min(count, m_pairs.size() - index);
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(index),
                  m_pairs.begin() + static_cast<std::ptrdiff_t>(index + count));
}

// Further pairs with the same code stay as they are; only the first one in the range is replaced.
void DbObject::setValue(int code, std::string value, std::string_view subclass)
{
    if (const auto index = find(code, subclass))
        replaceValue(*index, std::move(value));
    else
        insertPairs(insertPosition(subclass), {GroupPair(code, std::move(value))});
}

void DbObject::setReal(int code, double value, std::string_view subclass)
{
    setValue(code, ValueText::fromReal(value), subclass);
}

void DbObject::setInteger(int code, long long value, std::string_view subclass)
{
    setValue(code, ValueText::fromInteger(value), subclass);
}

// Missing coordinates are inserted at the end of the subclass one after another, so a wholly new
// point comes out in the order x, y, z.
void DbObject::setPoint(int code, const Point3& value, std::string_view subclass)
{
    setReal(code, value.x, subclass);
    setReal(code + 10, value.y, subclass);
    setReal(code + 20, value.z, subclass);
}

void DbObject::remove(int code, std::string_view subclass)
{
    const auto found = findAll(code, subclass);
    // Goes from back to front because each erasure shifts the pairs behind it: with matches at 2
    // and 5, erasing 2 first would move the other to 4.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(*it));
}

// Walks the list itself because visitOwn skips exactly these pairs. Codes inside the group are not
// checked, text that is no handle is passed over, and groups of the same name add up.
std::vector<std::uint64_t> DbObject::groupHandles(std::string_view groupName) const
{
    std::vector<std::uint64_t> handles;
    bool inside = false;
    const std::size_t end = extendedDataStart();
    for (std::size_t i = 0; i < end; ++i) {
        const GroupPair& pair = m_pairs[i];
        if (pair.code == kGroupCode) {
            // opensGroup has made sure of the leading brace, so substr(1) leaves the bare name:
            // "{ACAD_REACTORS" compares as "ACAD_REACTORS".
            inside = opensGroup(pair) && std::string_view(pair.value).substr(1) == groupName;
            continue;
        }
        if (inside) {
            if (const auto handle = ValueText::toHandle(pair.value))
                handles.push_back(*handle);
        }
    }
    return handles;
}

// Gives 0 when the group is missing or holds no readable handle.
std::uint64_t DbObject::extensionDictionaryHandle() const
{
    const auto handles = groupHandles("ACAD_XDICTIONARY");
    return handles.empty() ? 0 : handles.front();
}

} // namespace kelto::drawkit
