/*
 * Reads and edits the named entries of one dictionary directly in its object's list of group
 * pairs, keeping just the database and an id and looking the object up again on each use. An entry
 * is a name pair of code 3 with its handle pair right behind it. namePositions finds these, and
 * listing, searching, replacing and removing all build on the positions it gives. Names are
 * decoded before they are compared and encoded before they are written.
 */
#include "platform/drawkit/db/Dictionary.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/db/Xrecord.h"

namespace kelto::drawkit {

namespace {
constexpr std::string_view kDictionary = "AcDbDictionary";

bool isEntryHandle(int code)
{
    return code == 350 || code == 360;
}
} // namespace

Dictionary::Dictionary(Database& database, ObjectId id) : m_database(database), m_id(id) {}

DbObject* Dictionary::openForChange()
{
    return m_database.openForChange(m_id);
}

const DbObject* Dictionary::object() const
{
    return m_database.object(m_id);
}

bool Dictionary::isValid() const
{
    const DbObject* found = object();
    return found && !found->isErased() && (found->isType("DICTIONARY") || found->isType("ACDBDICTIONARYWDFLT"));
}

std::vector<std::size_t> Dictionary::namePositions() const
{
    std::vector<std::size_t> positions;
    if (!isValid())
        return positions;
    const auto& pairs = object()->pairs();
    for (std::size_t index : object()->findAll(3, kDictionary)) {
        // A name that ends the list or has no handle right behind it is not an entry. This check
        // is what lets the callers read index + 1 without testing it again.
        if (index + 1 < pairs.size() && isEntryHandle(pairs[index + 1].code))
            positions.push_back(index);
    }
    return positions;
}

std::vector<std::pair<std::string, ObjectId>> Dictionary::entries() const
{
    std::vector<std::pair<std::string, ObjectId>> found;
    const auto& pairs = object() ? object()->pairs() : std::vector<GroupPair>();
    for (std::size_t index : namePositions()) {
        // An unreadable handle counts as 0. The entry is listed only when the handle leads to an
        // object that is not erased.
        const ObjectId entry = m_database.idOfHandle(ValueText::toHandle(pairs[index + 1].value).value_or(0));
        const DbObject* target = m_database.object(entry);
        if (target && !target->isErased())
            found.emplace_back(m_database.decodeText(pairs[index].value), entry);
    }
    return found;
}

// Unlike find, this also meets entries whose object is gone, so set points such a leftover at the
// new object instead of adding a second pair of the same name.
std::size_t Dictionary::positionOf(std::string_view name) const
{
    for (std::size_t index : namePositions()) {
        if (ValueText::equalsNoCase(m_database.decodeText(object()->pairs()[index].value), name))
            return index;
    }
    return std::string_view::npos;
}

ObjectId Dictionary::find(std::string_view name) const
{
    for (const auto& [entryName, entry] : entries()) {
        if (ValueText::equalsNoCase(entryName, name))
            return entry;
    }
    return {};
}

void Dictionary::set(std::string_view name, ObjectId entry)
{
    // Does nothing when the dictionary is not valid or `entry` has no object, since the handle to
    // write comes from that object.
    const DbObject* target = m_database.object(entry);
    if (!isValid() || !target)
        return;
    const std::string handle = ValueText::fromHandle(target->handle());
    const std::size_t at = positionOf(name);
    DbObject& dictionary = *openForChange();
    if (at != std::string_view::npos) {
        dictionary.replaceValue(at + 1, handle);
        return;
    }
    // Flag 280 tells whether the dictionary is a hard owner: 1 writes the handle as 360, while 0
    // or a missing flag writes it as 350.
    const bool hardOwner = dictionary.integer(280, kDictionary).value_or(0) == 1;
    // The new pairs go in before the extended data, which has to stay last, and in one step, so
    // that name and handle are neighbours.
    dictionary.insertPairs(dictionary.extendedDataStart(),
                           {GroupPair(3, m_database.encodeText(name)), GroupPair(hardOwner ? 360 : 350, handle)});
}

void Dictionary::remove(std::string_view name)
{
    const std::size_t at = positionOf(name);
    if (at == std::string_view::npos)
        return;
    DbObject& dictionary = *openForChange();
    // The handle has to be read before the erase below, which takes the name and the handle
    // together.
    const ObjectId entry = m_database.idOfHandle(ValueText::toHandle(dictionary.pairs()[at + 1].value).value_or(0));
    dictionary.erasePairs(at, 2);
    const DbObject* target = m_database.object(entry);
    if (target && target->ownerHandle() == object()->handle())
        m_database.erase(entry);
}

ObjectId Dictionary::setXrecord(std::string_view name, const std::vector<GroupPair>& data)
{
    if (!isValid())
        return {};
    ObjectId record = find(name);
    // An xrecord already there keeps its id and only changes its data. An entry of another type is
    // pointed at a new xrecord, which gets this dictionary as its owner, so that remove later
    // erases it too.
    if (record && m_database.object(record)->isType("XRECORD")) {
        Xrecord(m_database, record).setData(data);
        return record;
    }
    record = m_database.appendObject(RecordFactory::xrecord(data), object()->handle());
    set(name, record);
    return record;
}

} // namespace kelto::drawkit
