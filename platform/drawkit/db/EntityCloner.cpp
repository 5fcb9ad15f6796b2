/*
 * Copies entities and what they depend on from one drawing into another by rewriting their group
 * pairs. clone checks the target record and the block nesting, cloneInto reserves handles, and
 * cloneEntity adds each entity with the pairs from translate, which brings in the named records
 * and blocks as it meets them; a block's contents go through cloneInto again. The maps of handles,
 * records and blocks last as long as the cloner, so later calls reuse what earlier ones brought
 * over. The first failure is kept while the work goes on and is handed out at the end.
 */
#include "platform/drawkit/db/EntityCloner.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/RecordNames.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/GeometryWalker.h"

namespace kelto::drawkit {

namespace {

// Codes whose value is a handle to another object. An object's own handle, code 5 or 105, is left
// out because translate treats it apart.
bool isPointer(int code)
{
    return (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481 ||
           code == 1005;
}

// Codes whose value is re-encoded. Binary chunks, 310 to 319 and 1004, must stay out, as decoding
// them as text would damage them.
bool isText(int code)
{
    return (code >= 1 && code <= 9) || (code >= 300 && code <= 309) || (code >= 410 && code <= 419) ||
           (code >= 430 && code <= 439) || (code >= 470 && code <= 479) || code == 999 || code == 1000 ||
           code == 1001 || code == 1003;
}

bool isLayoutSpaceName(std::string_view name)
{
    return ValueText::equalsNoCase(name, "*Model_Space") || ValueText::equalsNoCase(name, "*Paper_Space");
}

// Codes of an entity that name a symbol record, by table.
struct NamedRecord {
    int code;
    std::string_view table;
};
// Dimension styles are missing here because their code, 3, has other meanings in other entities;
// cloneNamedRecords tests the entity type for them.
constexpr NamedRecord kNamedRecords[] = {{8, "LAYER"}, {6, "LTYPE"}, {7, "STYLE"}};

std::string tooDeep()
{
    return "the blocks nest deeper than " + std::to_string(GeometryWalker::kDeepestNesting) + " levels";
}

} // namespace

EntityCloner::EntityCloner(const Database& source, Database& target, DuplicateRecords mode)
    : EntityCloner(source, target, [mode](std::string_view, std::string_view) { return mode; })
{
}

EntityCloner::EntityCloner(const Database& source, Database& target, DuplicateRecordChoice choice)
    : m_source(source), m_target(target), m_choice(std::move(choice)),
      m_transcode(source.codec().isUtf8() != target.codec().isUtf8() ||
                  source.headerValue("$DWGCODEPAGE") != target.headerValue("$DWGCODEPAGE"))
{
}

EntityCloner::~EntityCloner() = default;

RecordNames& EntityCloner::sourceNames(std::string_view table)
{
    auto found = m_sourceNames.find(table);
    if (found == m_sourceNames.end())
        found = m_sourceNames.emplace(std::string(table), RecordNames(m_source, table)).first;
    return found->second;
}

// This index is built once per table and clone call, so a record added to the target afterwards
// has to be entered with add, or later lookups miss it.
RecordNames& EntityCloner::targetNames(std::string_view table)
{
    auto found = m_targetNames.find(table);
    if (found == m_targetNames.end())
        found = m_targetNames.emplace(std::string(table), RecordNames(m_target, table)).first;
    return found->second;
}

std::string EntityCloner::text(std::string_view raw) const
{
    return m_transcode ? m_target.encodeText(m_source.decodeText(raw)) : std::string(raw);
}

// Gives a source handle the same target handle each time, allocated on first request. The object
// itself may be added later or not at all, so an entry in m_handles does not prove that a clone
// exists.
std::uint64_t EntityCloner::reserve(std::uint64_t sourceHandle)
{
    const auto found = m_handles.find(sourceHandle);
    if (found != m_handles.end())
        return found->second;
    const std::uint64_t handle = m_target.allocateHandle();
    m_handles.emplace(sourceHandle, handle);
    return handle;
}

std::unordered_map<ObjectId, ObjectId> EntityCloner::idMap() const
{
    std::unordered_map<ObjectId, ObjectId> ids;
    for (const auto& [from, to] : m_handles) {
        const ObjectId clone = m_target.idOfHandle(to);
        // Reserved handles that have no object in the target are left out.
        if (!clone.isNull())
            ids.emplace(m_source.idOfHandle(from), clone);
    }
    return ids;
}

void EntityCloner::fail(const std::string& reason)
{
    // Later failures often follow from the first, so only the first is kept.
    if (!m_failure)
        m_failure = DrawingError{"cannot clone: " + reason, 0};
}

std::vector<ObjectId> EntityCloner::clone(const std::vector<ObjectId>& entities, ObjectId targetRecord,
                                          DrawingError* error)
{
    m_failure.reset();
    m_walker = std::make_unique<GeometryWalker>(m_source);
    // The name indexes and anonymous counters describe the target as it is now and start afresh,
    // since either drawing may have changed between calls. The handle, record and block maps stay.
    m_sourceNames.clear();
    m_targetNames.clear();
    m_nextAnonymous.clear();
    m_nesting = 0;
    // Holds null ids in the right number for the two refusals below, both of which come before
    // anything is written to the target.
    std::vector<ObjectId> clones(entities.size());
    if (!m_target.canHoldEntities(targetRecord))
        fail("the target drawing has no block record here to hold entities (missing, erased or without its "
             "block definition)");
    else if (!m_walker->nestsWithinLimit(entities))
        fail(tooDeep());
    else
        clones = cloneInto(entities, targetRecord);
    m_walker.reset();
    if (m_failure && error)
        *error = *m_failure;
    return clones;
}

std::vector<ObjectId> EntityCloner::cloneInto(const std::vector<ObjectId>& entities, ObjectId targetRecord)
{
    // Handles first, so that entities pointing at each other (a leader and
    // its annotation) find their partners whatever the order.
    for (ObjectId id : entities) {
        if (const DbObject* source = m_source.object(id)) {
            reserve(source->handle());
            // Attributes and vertices can be pointed at too, so their handles are reserved along
            // with the entity's.
            for (ObjectId child : source->children()) {
                if (const DbObject* part = m_source.object(child))
                    reserve(part->handle());
            }
        }
    }
    std::vector<ObjectId> clones;
    for (ObjectId id : entities)
        clones.push_back(cloneEntity(id, targetRecord));
    return clones;
}

ObjectId EntityCloner::cloneEntity(ObjectId sourceId, ObjectId targetRecord)
{
    const DbObject* source = m_source.object(sourceId);
    if (!source || source->isErased() || source->type().empty()) {
        // A null id takes the entity's place, which keeps the clones in step with the list given.
        fail("an entity to clone is not a live object of the source drawing");
        return {};
    }
    const ObjectId clone = m_target.appendEntity(targetRecord, translate(*source, false));
    const DbObject* placed = m_target.object(clone);
    if (!placed) {
        fail("the target drawing refused the " + std::string(source->type()));
        return {};
    }
    // Owned objects come after the entity, because they need the handle it has in the target as
    // their owner.
    cloneOwned(*source, placed->handle());
    for (ObjectId childId : source->children()) {
        const DbObject* child = m_source.object(childId);
        if (!child || child->isErased())
            continue;
        const DbObject* childClone = m_target.object(m_target.appendSubEntity(clone, translate(*child, false)));
        if (!childClone) {
            // A refused attribute or vertex is reported, but the entity and its other parts stay.
            fail("the target drawing refused the " + std::string(child->type()) + " of a " +
                 std::string(source->type()));
            continue;
        }
        cloneOwned(*child, childClone->handle());
    }
    return clone;
}

// Objects that name `source` as their owner and that it points at (its
// extension dictionary, the entries of a dictionary) are cloned with it,
// and what they own in turn, in the file's order. A drawing can chain
// owners as long as it likes, so the walk keeps its path in a list of its
// own rather than on the call stack.
void EntityCloner::cloneOwned(const DbObject& source, std::uint64_t newOwner)
{
    // One level of the walk: the source object being scanned, the handle of its clone, and the
    // next pair to look at. An entity whose dictionary holds an xrecord gives a path of three
    // steps, which are then dropped from the end.
    struct Step {
        const DbObject* source;
        std::uint64_t newOwner;
        std::size_t next = 0;
    };
    std::vector<Step> path{{&source, newOwner}};
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.source->pairs().size()) {
            path.pop_back();
            continue;
        }
        // Moving on before going deeper lets the scan resume behind this pointer later. The
        // push_back below may move the steps in memory, so `step` must not be used after it.
        const GroupPair& pair = step.source->pairs()[step.next++];
        // Code 330 leads to an owner or a reactor, not to something owned.
        if (!isPointer(pair.code) || pair.code == 330)
            continue;
        const auto handle = ValueText::toHandle(pair.value);
        const DbObject* owned = handle ? m_source.object(m_source.idOfHandle(*handle)) : nullptr;
        // Being pointed at is not enough: an object with another owner is not cloned from here.
        if (!owned || owned->isErased() || owned->ownerHandle() != step.source->handle())
            continue;
        const std::uint64_t reserved = reserve(owned->handle());
        // The object already has its clone, for instance because two pairs point at it. Stopping
        // here also ends circles of pointers.
        if (!m_target.idOfHandle(reserved).isNull())
            continue;
        const std::uint64_t owner = step.newOwner;
        if (const DbObject* clone = m_target.object(m_target.appendObject(translate(*owned, false), owner)))
            path.push_back({owned, clone->handle()});
    }
}

std::string EntityCloner::templateValue(std::string_view table, int code) const
{
    const auto records = m_target.tableRecords(table);
    const DbObject* first = records.empty() ? nullptr : m_target.object(records.front());
    return first && first->has(code) ? std::string(first->value(code)) : std::string();
}

// Sets a pointer pair to the clone's handle. False when the pair is to go:
// a reactor to an object left behind, or a record's optional pointer that the
// target has no counterpart for.
bool EntityCloner::translateHandle(const DbObject& source, GroupPair& pair, bool tableRecord)
{
    const auto handle = ValueText::toHandle(pair.value);
    // A value that does not read as a handle is kept as it is.
    if (!handle)
        return true;
    const DbObject* pointed = m_source.object(m_source.idOfHandle(*handle));
    // An object without a handle owns nothing; without the test for 0, objects that have no owner
    // would seem to belong to it.
    const bool owned = pointed && pointed->ownerHandle() == source.handle() && source.handle() != 0;
    const auto mapped = m_handles.find(*handle);
    if (mapped != m_handles.end() || owned) {
        // An owned object may not be cloned yet. Reserving its handle now lets cloneOwned add it
        // later under the number written here.
        pair.value = ValueText::fromHandle(owned ? reserve(*handle) : mapped->second);
        return true;
    }
    if (tableRecord) {
        // For a layer, the pointer is borrowed from the target's first layer, pair of the same
        // code, such as 390 for the plot style. If that layer has none, the empty value makes the
        // pair go.
        pair.value = templateValue(source.type() == "LAYER" ? "LAYER" : std::string_view(), pair.code);
        return !pair.value.empty();
    }
    // An entity keeps the pair with the null handle, so the sequence of its groups does not
    // change.
    pair.value = "0";
    return true;
}

std::vector<GroupPair> EntityCloner::translate(const DbObject& source, bool tableRecord)
{
    std::vector<GroupPair> pairs;
    pairs.reserve(source.pairs().size());
    // A dimension style carries its own handle under 105 instead of 5.
    const int handleCode = source.isType("DIMSTYLE") ? 105 : 5;
    // Symbol records show no block, so this stays empty for them and matches no index below.
    const auto blockPair = tableRecord ? std::nullopt : m_walker->shownBlockPair(source);
    bool inReactors = false;
    bool ownerSeen = false;
    for (std::size_t index = 0; index < source.pairs().size(); ++index) {
        const GroupPair& original = source.pairs()[index];
        GroupPair pair(original.code, original.value);
        // Any other 102 value, the closing "}" included, ends the reactor group.
        if (pair.code == 102)
            inReactors = pair.value == "{ACAD_REACTORS";
        if (index == blockPair) {
            pair.value = cloneBlock(m_walker->shownBlock(source), original.value);
        } else if (pair.code == handleCode && pairs.size() == 1) {
            // Only the pair right behind the first one is taken as the object's own handle; a
            // later pair with the same code is copied like other data.
            pair.value = ValueText::fromHandle(reserve(source.handle()));
        } else if (pair.code == 330 && !ownerSeen && !inReactors) {
            // The first 330 outside the reactors names the owner and passes unchanged.
            // appendEntity, appendSubEntity and appendObject are told the new owner separately.
            ownerSeen = true;
        } else if (inReactors && pair.code == 330) {
            // A reactor survives only if its object already has a handle in the target. Since
            // cloneInto reserves the handles of the whole list first, a reactor to an entity
            // further down is kept.
            const auto mapped = m_handles.find(ValueText::toHandle(pair.value).value_or(0));
            if (mapped == m_handles.end())
                continue;
            pair.value = ValueText::fromHandle(mapped->second);
        } else if (isPointer(pair.code)) {
            if (!translateHandle(source, pair, tableRecord))
                continue;
        } else if (isText(pair.code)) {
            pair.value = text(pair.value);
        }
        pairs.push_back(std::move(pair));
    }
    // Dropping reactors can leave a group with nothing between its braces.
    dropEmptyReactorGroups(pairs);
    // The names are in the target's encoding by now. Symbol records skip this step; cloneRecord
    // sees to a layer's line type itself.
    if (!tableRecord)
        cloneNamedRecords(pairs, source.type());
    return pairs;
}

void EntityCloner::dropEmptyReactorGroups(std::vector<GroupPair>& pairs) const
{
    for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
        if (pairs[i].code == 102 && pairs[i].value == "{ACAD_REACTORS" && pairs[i + 1].code == 102 &&
            pairs[i + 1].value == "}") {
            // Removes the opening and the closing pair together and stops, as the positions behind
            // them have shifted.
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i), pairs.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return;
        }
    }
}

// Brings the records an entity names by name into the target and points the
// entity at the target's names.
void EntityCloner::cloneNamedRecords(std::vector<GroupPair>& pairs, std::string_view type)
{
    const std::size_t end = pairs.size();
    for (std::size_t i = 1; i < end; ++i) {
        GroupPair& pair = pairs[i];
        // Extended data starts at code 1000, and the names looked for stand before it.
        if (pair.code >= 1000)
            break;
        for (const NamedRecord& named : kNamedRecords) {
            if (pair.code == named.code)
                pair.value = cloneRecord(named.table, m_target.decodeText(pair.value));
        }
        // The type test matters because code 3 can be plain text elsewhere, as in a long MTEXT.
        if (pair.code == 3 && (type == "DIMENSION" || type == "LEADER"))
            pair.value = cloneRecord("DIMSTYLE", m_target.decodeText(pair.value));
    }
}

std::string EntityCloner::cloneRecord(std::string_view table, const std::string& name)
{
    const std::string key = std::string(table) + "\n" + name;
    if (const auto done = m_records.find(key); done != m_records.end())
        return done->second;
    const std::string targetName = m_target.encodeText(name);
    // Noted before the lookups, so that a record missing in the source or kept in the target is
    // settled too, and the caller's choice is not asked again for the same name.
    m_records[key] = targetName;
    const ObjectId sourceRecord = sourceNames(table).find(name);
    const DbObject* source = m_source.object(sourceRecord);
    // The source does not define the record, so the entity just keeps the name.
    if (!source)
        return targetName;
    const ObjectId existing = targetNames(table).find(name);
    if (!existing.isNull() && keepsExisting(table, name))
        return targetName;
    std::vector<GroupPair> pairs = translate(*source, true);
    if (table == "LAYER") {
        for (GroupPair& pair : pairs) {
            // A layer names its line type, which must reach the target as well. translate has
            // already re-encoded the name, hence decoding with the target.
            if (pair.code == 6)
                pair.value = cloneRecord("LTYPE", m_target.decodeText(pair.value));
        }
    }
    if (const DbObject* kept = m_target.object(existing)) {
        // translate reserved a new handle for the source record, but the target's record stays in
        // place. Later pointers to the source record must lead to that record's handle instead.
        m_handles[source->handle()] = kept->handle();
        m_target.replacePairs(existing, std::move(pairs));
    } else {
        targetNames(table).add(name, m_target.addRecord(table, std::move(pairs)));
    }
    return targetName;
}

bool EntityCloner::keepsExisting(std::string_view table, const std::string& name) const
{
    // Without a choice function the existing record is kept; calling an empty std::function would
    // throw.
    return !m_choice || m_choice(table, name) == DuplicateRecords::KeepExisting;
}

std::string EntityCloner::freeAnonymousName(std::string_view name)
{
    // The first two characters are the kind: "*D37" gives "*D". If the target holds "*D1" and
    // "*D2", the result is "*D3" and the next search starts at 4.
    const std::string prefix(name.substr(0, 2));
    const RecordNames& blocks = targetNames("BLOCK_RECORD");
    for (long long& number = m_nextAnonymous.try_emplace(prefix, 1).first->second;; ++number) {
        std::string candidate = prefix + std::to_string(number);
        if (blocks.find(candidate).isNull()) {
            // Stepping past the number now keeps it from being given out twice, even before the
            // block is added.
            ++number;
            return candidate;
        }
    }
}

std::string EntityCloner::cloneBlock(ObjectId sourceRecord, std::string_view rawName)
{
    if (const auto done = m_blocks.find(sourceRecord); done != m_blocks.end())
        return done->second;
    const DbObject* recordPart = m_source.object(sourceRecord);
    const DbObject* beginPart = m_source.object(m_source.blockBegin(sourceRecord));
    const DbObject* endPart = m_source.object(m_source.blockEnd(sourceRecord));
    const std::string name = m_source.recordName(sourceRecord);
    // A layout's space or a block without all three parts is not copied; the reference keeps its
    // name.
    if (!recordPart || !beginPart || !endPart || isLayoutSpaceName(name))
        return text(rawName);
    if (m_nesting >= GeometryWalker::kDeepestNesting) {
        fail(tooDeep());
        return text(rawName);
    }
    // Anonymous names are only numbers within a drawing, so the same name in the target means a
    // different block. Such a block is never matched and gets a free name.
    const bool anonymous = !name.empty() && name.front() == '*';
    const ObjectId existing = anonymous ? ObjectId() : targetNames("BLOCK_RECORD").find(name);
    const std::string targetUtf8 = anonymous ? freeAnonymousName(name) : name;
    const std::string targetName = m_target.encodeText(targetUtf8);
    // Noted before the contents are cloned, so a reference met inside them that leads back to this
    // block finds its name here and does not start the copy again.
    m_blocks[sourceRecord] = targetName;
    if (!existing.isNull() && keepsExisting("BLOCK_RECORD", name))
        return targetName;

    ObjectId targetRecord = existing;
    if (existing.isNull()) {
        // Puts the target's name into the record and the block's beginning, where it can stand
        // under 2 and 3. An anonymous block would otherwise keep its source number.
        const auto renamed = [&](std::vector<GroupPair> pairs) {
            for (GroupPair& pair : pairs) {
                if (pair.code == 2 || pair.code == 3)
                    pair.value = targetName;
            }
            return pairs;
        };
        targetRecord = m_target.addBlock(renamed(translate(*recordPart, true)), renamed(translate(*beginPart, false)),
                                         translate(*endPart, false));
        // Later lookups in this call, freeAnonymousName's included, then see the new block.
        targetNames("BLOCK_RECORD").add(targetUtf8, targetRecord);
    } else {
        // When replacing, the target's record stays and only its entities make way for the
        // source's.
        for (ObjectId entity : m_target.entities(existing))
            m_target.erase(entity);
    }
    // Counts the blocks being filled: for a block A that contains B, it is 0 on reaching A and 1
    // on reaching B. It has to drop again on failure too, since cloning goes on with the next
    // entity.
    ++m_nesting;
    if (m_target.canHoldEntities(targetRecord))
        cloneInto(m_source.entities(sourceRecord), targetRecord);
    else
        fail("the target drawing's block " + name + " cannot hold the block's entities");
    --m_nesting;
    return targetName;
}

} // namespace kelto::drawkit
