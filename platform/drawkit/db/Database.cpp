/*
 * Holds a drawing as a growing list of objects and derives lookup maps from it for handles, tables
 * and block contents. The reader adds objects and buildIndex then fills the maps; later edits
 * update objects, section lists and maps together. New objects go through placeNew, which settles
 * handle and owner, and addNew, which journals the addition and tells the reactors. An edit saves
 * the old state before it changes an object, section list, table map or block entry, so that undo
 * and transactions can restore it. Lookups go by handle, or by decoded name without regard to
 * case.
 */
#include "platform/drawkit/db/Database.h"

#include "platform/drawkit/db/DatabaseReactor.h"
#include "platform/drawkit/db/DefaultDrawing.h"
#include "platform/drawkit/db/MeteredRead.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/dwg/DwgImport.h"
#include "platform/drawkit/dxf/DxfReader.h"
#include "platform/drawkit/dxf/DxfWriter.h"
#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <filesystem>

namespace kelto::drawkit {

namespace {
constexpr std::string_view kModelSpace = "*Model_Space";
constexpr std::string_view kPaperSpace = "*Paper_Space";
constexpr int kHandleCode = 5;
constexpr int kOwnerCode = 330;

// Gives the index just behind the first matching pair, which is where an insertion goes. For the
// pairs 0 LINE, 100 AcDbEntity, 8 0 and the marker AcDbEntity the result is 2. Without a match it
// is npos, which callers clamp to the list's size, so the new pair lands at the end.
std::size_t afterPair(const std::vector<GroupPair>& pairs, int code, std::string_view value)
{
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].code == code && pairs[i].value == value)
            return i + 1;
    }
    return std::string_view::npos;
}
// The paper-space flag of a copied entity says where its source was; where
// it goes decides anew.
void removeSpaceFlag(std::vector<GroupPair>& pairs)
{
    // Codes from 1000 up are extended data, which follows the entity's own data, so the search
    // ends there.
    for (std::size_t i = 0; i < pairs.size() && pairs[i].code < 1000; ++i) {
        if (pairs[i].code == 67) {
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}
} // namespace

Database::Database() = default;
Database::~Database() = default;

std::unique_ptr<Database> Database::createNew(std::string_view acadVersion, std::string_view codePage)
{
    // Checked first because a null result is the one sign of failure here: the parse below is
    // given no error to fill in.
    if (!DefaultDrawing::isKnownVersion(acadVersion))
        return nullptr;
    return readText(DefaultDrawing::text(acadVersion, codePage), nullptr);
}

std::unique_ptr<Database> Database::readFile(const std::string& path, DrawingError* error, ProgressMeter* meter)
{
    std::error_code unknownSize;
    const auto size = std::filesystem::file_size(path, unknownSize);
    // When the size cannot be read, file_size returns the largest possible number, so the meter is
    // given 0 instead.
    MeteredRead progress(meter, "Loading " + std::filesystem::path(path).filename().string(),
                         unknownSize ? 0 : static_cast<std::size_t>(size));
    const std::string version = dwgVersionTag(path);
    // The tags are equally long, so comparing them as text puts them in version order. AC1024 lies
    // inside the range and goes to the DWG reader; AC1009, or an empty tag, sorts below it and
    // goes to the DXF reader.
    if (version < "AC1015" || version > "AC1032")
        return DxfReader::readFile(path, error, &progress);
    // The reader answers all at once: the drawing is there or it is not.
    auto database = readDwgFile(path, error);
    if (database)
        progress.reached(static_cast<std::size_t>(size));
    return database;
}

std::unique_ptr<Database> Database::readText(std::string text, DrawingError* error)
{
    return DxfReader::read(std::move(text), error);
}

std::string Database::writeText() const
{
    return DxfWriter::write(*this);
}

bool Database::writeFile(const std::string& path, DrawingError* error) const
{
    std::string reason;
    if (kelto::win::writeFileAtomically(path, writeText(), &reason))
        return true;
    // The caller may pass null when the returned bool is enough. The 0 is there because a failed
    // write has no line in the drawing to point to.
    if (error)
        *error = DrawingError{"cannot write the drawing '" + path + "': " + reason, 0};
    return false;
}

// ---- objects and handles -------------------------------------------------

DbObject* Database::storedObject(ObjectId id)
{
    // Ids count from 1, so id 1 is slot 0, and an index equal to the size is still valid. Unlike
    // object(), this also returns objects whose append was taken back.
    if (id.isNull() || id.index() > m_objects.size())
        return nullptr;
    return &m_objects[id.index() - 1];
}

const DbObject* Database::object(ObjectId id) const
{
    if (id.isNull() || id.index() > m_objects.size())
        return nullptr;
    const DbObject* found = &m_objects[id.index() - 1];
    // An object whose append was taken back keeps its slot, so that later ids stay valid, but it
    // is hidden from callers here.
    return found->m_appended ? found : nullptr;
}

DbObject* Database::openForChange(ObjectId id)
{
    DbObject* target = change(id);
    // The reactors hear of it after the old state is saved and before the caller gets the pointer,
    // so they still see the object unedited.
    if (target)
        tell([&](DatabaseReactor& reactor) { reactor.objectOpenedForChange(*this, id); });
    return target;
}

ObjectId Database::idOfHandle(std::uint64_t handle) const
{
    const auto it = m_handles.find(handle);
    return it == m_handles.end() ? ObjectId() : it->second;
}

ObjectId Database::addObject(DbObject object)
{
    // A deque keeps references to its elements valid when it grows at the end. Methods here rely
    // on that when they hold an object pointer while adding others.
    m_objects.push_back(std::move(object));
    DbObject& added = m_objects.back();
    // The size is read after the push, so the first object gets id 1.
    added.m_id = ObjectId(static_cast<std::uint32_t>(m_objects.size()));
    // Objects without a handle, such as section heads, stay out of the map. If two objects carry
    // the same handle, emplace keeps the first, and idOfHandle finds that one.
    if (added.m_handle != 0)
        m_handles.emplace(added.m_handle, added.m_id);
    return added.m_id;
}

// A new object made by the program (the reader adds objects with addObject).
ObjectId Database::addNew(DbObject object)
{
    const ObjectId id = addObject(std::move(object));
    // One toggle serves both directions: undo hides the object and redoing it shows it again,
    // without moving anything in the list.
    if (m_journal.needs({ChangeJournal::Part::Presence, id.index()}))
        m_journal.record({ChangeJournal::Part::Presence, id.index()}, [this, id] { togglePresence(id); });
    tell([&](DatabaseReactor& reactor) { reactor.objectAppended(*this, id); });
    return id;
}

std::uint64_t Database::allocateHandle()
{
    // Must come before the increment, or the saved seed would already be the new one.
    saveHandleSeed();
    const std::uint64_t handle = m_nextHandle++;
    // Written directly rather than through setHeaderValue, so reactors get no header notice for
    // each new object. The value stored is the next free handle: after 4F is given out, $HANDSEED
    // reads 50.
    writeHeaderValue("$HANDSEED", kHandleCode, ValueText::fromHandle(m_nextHandle));
    return handle;
}

ObjectId Database::placeNew(std::vector<GroupPair> pairs, std::uint64_t ownerHandle)
{
    // A copy may come with a handle reserved for it (allocateHandle); any
    // other handle is replaced by a fresh one.
    const int handleCode = !pairs.empty() && pairs.front().value == "DIMSTYLE" ? 105 : kHandleCode;
    std::uint64_t handle = 0;
    // The handle is looked for only right behind the type pair. DIMSTYLE records carry it under
    // code 105 instead of 5.
    if (pairs.size() > 1 && pairs[1].code == handleCode) {
        const auto reserved = ValueText::toHandle(pairs[1].value);
        // A handle counts as reserved if it lies below the next free one and no object has it.
        // With the next handle at 50, an unused 4F is kept, while 60 or a handle in use is
        // replaced.
        if (reserved && *reserved < m_nextHandle && idOfHandle(*reserved).isNull())
            handle = *reserved;
    }
    if (handle == 0)
        handle = allocateHandle();
    DbObject object = DbObject::created(RecordFactory::withHandle(std::move(pairs), handle, ownerHandle));
    // Handle and owner are kept in the object as well as in its pairs. Both must be set before
    // addNew, because addObject indexes the object by m_handle.
    object.m_handle = handle;
    object.m_owner = ownerHandle;
    return addNew(std::move(object));
}

// ---- sections and header -------------------------------------------------

Database::Section* Database::section(std::string_view name)
{
    return const_cast<Section*>(static_cast<const Database*>(this)->section(name));
}

const Database::Section* Database::section(std::string_view name) const
{
    for (const Section& candidate : m_sections) {
        const DbObject* head = object(candidate.head);
        // A head whose append was taken back is null here, so its section counts as absent.
        if (head && ValueText::equalsNoCase(ValueText::trimmed(head->value(2)), name))
            return &candidate;
    }
    return nullptr;
}

Database::Section& Database::ensureSection(std::string_view name, std::string_view before)
{
    if (Section* existing = section(name))
        return *existing;
    Section created;
    created.head = addNew(DbObject::created({GroupPair(0, "SECTION"), GroupPair(2, std::string(name))}));
    created.end = addNew(DbObject::created({GroupPair(0, "ENDSEC")}));
    // Saved before the insertion, so that the saved list does not yet hold the new section.
    saveSections();
    auto position = m_sections.end();
    // The pointer into the vector is turned into an index and then an iterator. If no section is
    // called `before`, the new one goes last. The returned reference lasts until another section
    // is inserted, which is why callers look sections up again by name.
    if (const Section* next = section(before))
        position = m_sections.begin() + (next - m_sections.data());
    return *m_sections.insert(position, created);
}

const DbObject* Database::headerObject() const
{
    const Section* headerSection = section("HEADER");
    if (!headerSection || headerSection->items.empty())
        return nullptr;
    const DbObject* body = object(headerSection->items.front());
    // The header's variables are all pairs of a single object without a type, the first item of
    // the section. Anything else in that place counts as no header body.
    return body && body->type().empty() ? body : nullptr;
}

DbObject& Database::changeHeader()
{
    // Goes through change() even when the body exists, so that its old pairs are saved before the
    // caller writes to them.
    if (const DbObject* body = headerObject())
        return *change(body->id());
    const std::string_view first = m_sections.empty() ? std::string_view() : std::string_view("CLASSES");
    ensureSection("HEADER", first);
    // The empty object has no type pair, which is how headerObject recognises the body.
    const ObjectId body = addNew(DbObject());
    saveSections();
    Section& headerSection = *section("HEADER");
    headerSection.items.insert(headerSection.items.begin(), body);
    return *change(body);
}

std::optional<std::size_t> Database::headerVariable(std::string_view name) const
{
    const DbObject* body = headerObject();
    if (!body)
        return std::nullopt;
    const auto& pairs = body->pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Code 9 opens a variable, and its values follow up to the next code 9. The result is the
        // index of the name pair, not of a value. Names are compared exactly, case included.
        if (pairs[i].code == 9 && ValueText::trimmed(pairs[i].value) == name)
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> Database::headerValue(std::string_view name, int code) const
{
    const auto at = headerVariable(name);
    if (!at)
        return std::nullopt;
    const auto& pairs = headerObject()->pairs();
    // Stops at the next name pair, so a code missing from this variable is not taken from the one
    // behind it.
    for (std::size_t i = *at + 1; i < pairs.size() && pairs[i].code != 9; ++i) {
        if (code == 0 || pairs[i].code == code)
            return pairs[i].value;
    }
    return std::nullopt;
}

std::optional<Point3> Database::headerPoint(std::string_view name) const
{
    const auto x = headerValue(name, 10);
    const auto y = headerValue(name, 20);
    if (!x || !y)
        return std::nullopt;
    const auto z = headerValue(name, 30);
    const auto px = ValueText::toReal(*x);
    const auto py = ValueText::toReal(*y);
    if (!px || !py)
        return std::nullopt;
    // A point needs readable x and y, but a missing or unreadable z counts as 0, so
    // two-dimensional variables work too.
    return Point3{*px, *py, z ? ValueText::toReal(*z).value_or(0.0) : 0.0};
}

void Database::setHeaderValue(std::string_view name, int code, std::string value)
{
    // Sent before the write, so that a reactor can still read the old value.
    tell([&](DatabaseReactor& reactor) { reactor.headerValueWillChange(*this, name); });
    writeHeaderValue(name, code, std::move(value));
}

void Database::writeHeaderValue(std::string_view name, int code, std::string value)
{
    DbObject& body = changeHeader();
    const auto& pairs = body.pairs();
    const auto at = headerVariable(name);
    if (!at) {
        body.insertPairs(pairs.size(), {GroupPair(9, std::string(name)), GroupPair(code, std::move(value))});
    } else {
        // Runs over this variable's values and stops behind the last one if the code is not among
        // them. For $EXTMIN with codes 10 and 20, a new 30 is inserted right before the next
        // variable's name.
        std::size_t i = *at + 1;
        for (; i < pairs.size() && pairs[i].code != 9; ++i) {
            if (pairs[i].code == code) {
                body.replaceValue(i, std::move(value));
                return;
            }
        }
        body.insertPairs(i, {GroupPair(code, std::move(value))});
    }
    if (name == "$ACADVER" || name == "$DWGCODEPAGE")
        refreshCodec();
}

void Database::setHeaderPoint(std::string_view name, const Point3& point)
{
    // One notice covers all three coordinates, hence the direct writes below.
    tell([&](DatabaseReactor& reactor) { reactor.headerValueWillChange(*this, name); });
    writeHeaderValue(name, 10, ValueText::fromReal(point.x));
    writeHeaderValue(name, 20, ValueText::fromReal(point.y));
    writeHeaderValue(name, 30, ValueText::fromReal(point.z));
}

std::string Database::version() const
{
    return std::string(ValueText::trimmed(headerValue("$ACADVER").value_or(std::string())));
}

void Database::refreshCodec()
{
    m_codec = TextCodec(version(), headerValue("$DWGCODEPAGE").value_or("ANSI_1252"));
}

// ---- tables ----------------------------------------------------------------

ObjectId Database::table(std::string_view tableName) const
{
    const auto it = m_tables.find(ValueText::upper(tableName));
    return it == m_tables.end() ? ObjectId() : it->second;
}

std::vector<ObjectId> Database::tableRecords(std::string_view tableName) const
{
    std::vector<ObjectId> records;
    if (const DbObject* head = object(table(tableName))) {
        for (ObjectId child : head->children()) {
            // Erased records stay among the table's children and are left out here, so their names
            // are free for new records.
            if (const DbObject* record = object(child); record && !record->isErased())
                records.push_back(child);
        }
    }
    return records;
}

std::string Database::recordName(ObjectId record) const
{
    const DbObject* found = object(record);
    return found ? decodeText(found->value(2)) : std::string();
}

ObjectId Database::findRecord(std::string_view tableName, std::string_view name) const
{
    // A linear search that decodes each name on the way and returns the first match. `name` is
    // therefore expected as UTF-8, not in the file's encoding.
    for (ObjectId record : tableRecords(tableName)) {
        if (ValueText::equalsNoCase(recordName(record), name))
            return record;
    }
    return {};
}

// Raises the table's stated count when it falls short of the live records, and does not lower it.
// A table stating 5 with 6 live records becomes 6; one stating 10 keeps its 10, and one without a
// count gets none.
void Database::bumpRecordCount(ObjectId tableId)
{
    const DbObject* head = object(tableId);
    const auto count = head->integer(70, "AcDbSymbolTable");
    const auto live = static_cast<long long>(tableRecords(ValueText::trimmed(head->value(2))).size());
    if (count && *count < live)
        change(tableId)->setInteger(70, live, "AcDbSymbolTable");
}

ObjectId Database::addRecord(std::string_view tableName, std::vector<GroupPair> pairs)
{
    ObjectId tableId = table(tableName);
    if (tableId.isNull()) {
        ensureSection("TABLES", "BLOCKS");
        // The missing table is built first, because the record needs the table's handle as its
        // owner.
        tableId = placeNew(RecordFactory::table(tableName), 0);
        // ENDTAB carries no handle, so it is added with addNew; placeNew would give it one.
        const ObjectId end = addNew(DbObject::created({GroupPair(0, "ENDTAB")}));
        change(tableId)->m_terminator = end;
        saveSections();
        section("TABLES")->items.push_back(tableId);
        saveTables();
        m_tables[ValueText::upper(tableName)] = tableId;
    }
    const ObjectId record = placeNew(std::move(pairs), object(tableId)->handle());
    // The record must be a child before the count is checked, since tableRecords counts children.
    change(tableId)->m_children.push_back(record);
    bumpRecordCount(tableId);
    return record;
}

ObjectId Database::addLayer(std::string_view name, int color, std::string_view linetype)
{
    // Without a live layer "0" the plot style is passed on empty.
    const DbObject* zero = object(findRecord("LAYER", "0"));
    const std::string plotStyle(zero ? zero->value(390) : std::string_view());
    return addRecord("LAYER", RecordFactory::layer(encodeText(name), color, encodeText(linetype), plotStyle));
}

ObjectId Database::addTextStyle(std::string_view name, std::string_view fontFile, std::string_view bigFontFile,
                                double height, double widthFactor)
{
    return addRecord("STYLE", RecordFactory::textStyle(encodeText(name), encodeText(fontFile), encodeText(bigFontFile),
                                                       height, widthFactor));
}

// ---- blocks and entities -------------------------------------------------

ObjectId Database::modelSpace() const
{
    return findBlock(kModelSpace);
}

ObjectId Database::paperSpace() const
{
    return findBlock(kPaperSpace);
}

bool Database::isLayoutSpace(ObjectId record) const
{
    const std::string name = recordName(record);
    return ValueText::equalsNoCase(name, kModelSpace) || ValueText::equalsNoCase(name, kPaperSpace);
}

ObjectId Database::blockBegin(ObjectId record) const
{
    const auto it = m_blocks.find(record);
    return it == m_blocks.end() ? ObjectId() : it->second.begin;
}

ObjectId Database::blockEnd(ObjectId record) const
{
    const auto it = m_blocks.find(record);
    return it == m_blocks.end() ? ObjectId() : it->second.end;
}

std::vector<ObjectId> Database::entities(ObjectId record) const
{
    std::vector<ObjectId> live;
    const auto it = m_blocks.find(record);
    if (it == m_blocks.end())
        return live;
    live.reserve(it->second.entities.size());
    // Erased entities keep their place in the list and are filtered on each call. Every id in the
    // list must name a present object, as the result of object() is used without a null check.
    for (ObjectId entity : it->second.entities) {
        if (!object(entity)->isErased())
            live.push_back(entity);
    }
    return live;
}

ObjectId Database::ownerRecord(ObjectId entity) const
{
    const DbObject* found = object(entity);
    if (!found)
        return {};
    const ObjectId owner = idOfHandle(found->ownerHandle());
    const DbObject* ownerObject = object(owner);
    // An attribute or vertex is owned by its insert or polyline, not by a block record, so the
    // result for it is null.
    return ownerObject && ownerObject->isType("BLOCK_RECORD") ? owner : ObjectId();
}

ObjectId Database::createBlock(std::string_view name, const Point3& basePoint)
{
    const std::string rawName = encodeText(name);
    return addBlock(RecordFactory::blockRecord(rawName), RecordFactory::blockBegin(rawName, basePoint),
                    RecordFactory::blockEnd());
}

ObjectId Database::addBlock(std::vector<GroupPair> recordPairs, std::vector<GroupPair> beginPairs,
                            std::vector<GroupPair> endPairs)
{
    // The record comes first because its handle is the owner of both BLOCK and ENDBLK.
    const ObjectId record = addRecord("BLOCK_RECORD", std::move(recordPairs));
    const std::uint64_t recordHandle = object(record)->handle();
    const ObjectId begin = placeNew(std::move(beginPairs), recordHandle);
    const ObjectId end = placeNew(std::move(endPairs), recordHandle);
    change(begin)->m_terminator = end;
    ensureSection("BLOCKS", "ENTITIES");
    saveSections();
    section("BLOCKS")->items.push_back(begin);
    saveBlock(record);
    // From here on blockBegin finds the definition, which is what canHoldEntities asks for.
    m_blocks[record] = BlockInfo{begin, end, {}};
    return record;
}

bool Database::canHoldEntities(ObjectId record) const
{
    const DbObject* found = object(record);
    return found && !found->isErased() && found->isType("BLOCK_RECORD") && !blockBegin(record).isNull();
}

ObjectId Database::appendEntity(ObjectId record, std::vector<GroupPair> pairs)
{
    // Tested before anything is created, so a refusal leaves neither an object nor a used-up
    // handle behind.
    if (!canHoldEntities(record))
        return {};
    const DbObject* owner = object(record);
    const bool inPaperSpace = ValueText::equalsNoCase(recordName(record), kPaperSpace);
    removeSpaceFlag(pairs);
    if (inPaperSpace) {
        // The flag goes right behind the AcDbEntity marker: 0 LINE, 100 AcDbEntity, 8 0 gets its
        // 67 at index 2. Pairs without the marker get it at the end.
        const std::size_t at = std::min(afterPair(pairs, 100, "AcDbEntity"), pairs.size());
        pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(at), GroupPair(67, "1"));
    }
    const ObjectId entity = placeNew(std::move(pairs), owner->handle());
    // Model space and the current sheet keep their entities in the ENTITIES section, while any
    // other block keeps them under its BLOCK object. The entity is listed in m_blocks in both
    // cases, so entities() need not know the difference.
    if (isLayoutSpace(record)) {
        ensureSection("ENTITIES", "OBJECTS");
        saveSections();
        section("ENTITIES")->items.push_back(entity);
    } else {
        change(blockBegin(record))->m_children.push_back(entity);
    }
    saveBlock(record);
    m_blocks[record].entities.push_back(entity);
    return entity;
}

ObjectId Database::appendSubEntity(ObjectId parent, std::vector<GroupPair> pairs)
{
    const DbObject* owner = object(parent);
    if (!owner || owner->isErased() || !(owner->isType("INSERT") || owner->isType("POLYLINE")))
        return {};
    const std::uint64_t ownerHandle = owner->handle();
    const std::string paperFlag(owner->value(67));
    const std::string layer(owner->value(8));
    // Gives the child and its SEQEND the same paper-space flag as the parent.
    const auto withSpace = [&](std::vector<GroupPair> data) {
        removeSpaceFlag(data);
        if (!paperFlag.empty()) {
            const std::size_t at = std::min(afterPair(data, 100, "AcDbEntity"), data.size());
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), GroupPair(67, paperFlag));
        }
        return data;
    };
    const ObjectId child = placeNew(withSpace(std::move(pairs)), ownerHandle);
    // The first child brings the closing SEQEND with it; later children find it there and are just
    // appended to the list.
    if (object(parent)->m_terminator.isNull()) {
        const ObjectId end = placeNew(withSpace(RecordFactory::sequenceEnd(layer)), ownerHandle);
        DbObject* changed = change(parent);
        changed->m_terminator = end;
        // Code 66 on an insert says that attributes follow. Without it, readers of the file would
        // not expect the ATTRIB objects behind the insert.
        if (changed->isType("INSERT") && !changed->has(66, "AcDbBlockReference")) {
            const std::size_t at =
                std::min(afterPair(changed->pairs(), 100, "AcDbBlockReference"), changed->pairs().size());
            changed->insertPairs(at, {GroupPair(66, "1")});
        }
    }
    change(parent)->m_children.push_back(child);
    return child;
}

// ---- objects section -----------------------------------------------------

ObjectId Database::ensureClass(std::vector<GroupPair> pairs)
{
    // The DXF name is expected right behind the type pair; elsewhere it is not found and the name
    // stays empty.
    const std::string name = pairs.size() > 1 && pairs[1].code == 1 ? pairs[1].value : std::string();
    if (const Section* classes = section("CLASSES")) {
        for (ObjectId item : classes->items) {
            const DbObject* declared = object(item);
            if (declared && declared->isType("CLASS") && ValueText::equalsNoCase(ValueText::trimmed(declared->value(1)), name))
                return item;
        }
    }
    const ObjectId created = addNew(DbObject::created(std::move(pairs)));
    ensureSection("CLASSES", "TABLES");
    saveSections();
    section("CLASSES")->items.push_back(created);
    return created;
}

ObjectId Database::rootDictionary() const
{
    const Section* objects = section("OBJECTS");
    if (!objects)
        return {};
    for (ObjectId item : objects->items) {
        if (object(item)->isType("DICTIONARY"))
            return item;
    }
    return {};
}

ObjectId Database::appendObject(std::vector<GroupPair> pairs, std::uint64_t ownerHandle)
{
    // Sets the owner link in the new object but adds no entry to the owner. A caller that wants it
    // in a dictionary has to add that entry itself.
    const ObjectId created = placeNew(std::move(pairs), ownerHandle);
    ensureSection("OBJECTS", "THUMBNAILIMAGE");
    saveSections();
    section("OBJECTS")->items.push_back(created);
    return created;
}

ObjectId Database::extensionDictionary(ObjectId owner) const
{
    const DbObject* found = object(owner);
    return found ? idOfHandle(found->extensionDictionaryHandle()) : ObjectId();
}

ObjectId Database::ensureExtensionDictionary(ObjectId owner)
{
    if (const ObjectId existing = extensionDictionary(owner))
        return existing;
    if (!object(owner))
        return {};
    const ObjectId dictionary = appendObject(RecordFactory::dictionary(true), object(owner)->handle());
    const auto& pairs = object(owner)->pairs();
    // Starts behind the type pair and steps over the handle.
    std::size_t at = 1;
    while (at < pairs.size() && (pairs[at].code == kHandleCode || pairs[at].code == 105))
        ++at;
    // Steps over the groups already present, so the new one follows them and still precedes the
    // owner link. In 0 LINE, 5 2A, 102 {X, 330 1F, 102 }, 330 1B, the position found is 5, right
    // before the last pair.
    while (at < pairs.size() && pairs[at].code == 102 && !pairs[at].value.empty() && pairs[at].value.front() == '{') {
        while (at < pairs.size() && !(pairs[at].code == 102 && pairs[at].value == "}"))
            ++at;
        ++at;
    }
    change(owner)->insertPairs(at, {GroupPair(102, "{ACAD_XDICTIONARY"),
                                    GroupPair(360, ValueText::fromHandle(object(dictionary)->handle())),
                                    GroupPair(102, "}")});
    return dictionary;
}

// ---- layouts ---------------------------------------------------------------

std::vector<ObjectId> Database::layouts() const
{
    std::vector<ObjectId> found;
    if (const Section* objects = section("OBJECTS")) {
        for (ObjectId item : objects->items) {
            const DbObject* candidate = object(item);
            if (candidate->isType("LAYOUT") && !candidate->isErased())
                found.push_back(item);
        }
    }
    return found;
}

ObjectId Database::layoutBlock(ObjectId layout) const
{
    const DbObject* found = object(layout);
    if (!found)
        return {};
    // A LAYOUT has two pairs with code 330: its owner near the start, and its block record behind
    // the AcDbLayout marker. Naming the marker picks the second.
    const auto handle = found->handleAt(kOwnerCode, "AcDbLayout");
    return handle ? idOfHandle(*handle) : ObjectId();
}

std::string Database::layoutName(ObjectId layout) const
{
    const DbObject* found = object(layout);
    return found ? decodeText(found->value(1, "AcDbLayout")) : std::string();
}

ObjectId Database::findLayout(std::string_view name) const
{
    for (ObjectId layout : layouts()) {
        if (ValueText::equalsNoCase(layoutName(layout), name))
            return layout;
    }
    return {};
}

ObjectId Database::currentLayout() const
{
    const auto tileMode = ValueText::toInteger(headerValue("$TILEMODE").value_or("1"));
    // A $TILEMODE that is missing or not a number counts as 1, which means model space.
    const ObjectId shown = tileMode.value_or(1) == 1 ? modelSpace() : paperSpace();
    for (ObjectId layout : layouts()) {
        if (layoutBlock(layout) == shown)
            return layout;
    }
    return {};
}

bool Database::setCurrentLayout(ObjectId layout)
{
    const DbObject* found = object(layout);
    const ObjectId record = layoutBlock(layout);
    if (!found || found->isErased() || !found->isType("LAYOUT") || !canHoldEntities(record))
        return false;
    const bool model = record == modelSpace();
    // Model space and the sheet already current need no swap; for them the header variable alone
    // decides.
    if (!model && record != paperSpace())
        takePaperSpaceOver(record);
    setHeaderValue("$TILEMODE", 70, model ? "1" : "0");
    return true;
}

// The current sheet's block is *Paper_Space with its entities in the ENTITIES
// section; every other sheet's block has a name of its own and holds its
// entities in its block definition. The two blocks swap names and places.
void Database::takePaperSpaceOver(ObjectId record)
{
    const ObjectId current = paperSpace();
    // Both names are copied before any renaming, since each is overwritten below. If the current
    // sheet is *Paper_Space and the new one *Paper_Space0, they end up exchanged; with no current
    // sheet, the new one just takes the standard name.
    const std::string ownName(object(record)->value(2));
    const std::string paperName = current ? std::string(object(current)->value(2)) : std::string(kPaperSpace);
    const auto rename = [this](ObjectId id, const std::string& name) {
        DbObject* target = change(id);
        target->setValue(2, name);
        // A BLOCK repeats its name under code 3, and the two must agree. A block record without
        // that code is left without it.
        if (target->has(3))
            target->setValue(3, name);
    };
    saveSections();
    std::vector<ObjectId>& sheetItems = ensureSection("ENTITIES", "OBJECTS").items;
    if (current) {
        rename(current, ownName);
        rename(blockBegin(current), ownName);
        // The section also holds model space's entities, so those of the leaving sheet are picked
        // out by membership. The m_blocks lists stay as they are: they are keyed by record, and
        // each record keeps its entities whatever its name.
        const std::vector<ObjectId>& leaving = m_blocks[current].entities;
        sheetItems.erase(std::remove_if(sheetItems.begin(), sheetItems.end(), [&](ObjectId item) {
            return std::find(leaving.begin(), leaving.end(), item) != leaving.end();
        }), sheetItems.end());
        // Copies the whole list, erased entities included, so that undoing an erasure later finds
        // them in place.
        change(blockBegin(current))->m_children = leaving;
    }
    rename(record, paperName);
    rename(blockBegin(record), paperName);
    const std::vector<ObjectId>& arriving = m_blocks[record].entities;
    sheetItems.insert(sheetItems.end(), arriving.begin(), arriving.end());
    // Cleared because these entities now stand in the ENTITIES section and would otherwise be
    // listed in both places.
    change(blockBegin(record))->m_children.clear();
}

// ---- erasing ---------------------------------------------------------------

// A drawing can chain what objects own (dictionaries in dictionaries) as
// deep as it likes, so the walk keeps what is left to erase in a list of
// its own rather than on the call stack; the order is the owners' first.
void Database::erase(ObjectId id)
{
    std::vector<ObjectId> pending{id};
    while (!pending.empty()) {
        const ObjectId next = pending.back();
        pending.pop_back();
        const DbObject* target = object(next);
        // Parts can be reached by more than one path, for example as a block's children and again
        // as its contents. Skipping what is already erased handles that, ends cycles of ownership,
        // and lets ownedParts add null ids freely.
        if (!target || target->m_erased)
            continue;
        markErased(next);
        std::vector<ObjectId> owned = ownedParts(*target, next);
        // Pushed in reverse, because the list is taken from its end: the first owned part is
        // erased next, with all it owns, before the second.
        pending.insert(pending.end(), owned.rbegin(), owned.rend());
    }
}

// What goes with an erased object, in the order it goes.
std::vector<ObjectId> Database::ownedParts(const DbObject& target, ObjectId id) const
{
    std::vector<ObjectId> owned = target.m_children;
    owned.push_back(target.m_terminator);
    owned.push_back(extensionDictionary(id));
    if (target.isType("BLOCK_RECORD")) {
        owned.push_back(blockBegin(id));
        // Needed for model space and the current sheet, whose entities are not children of their
        // BLOCK.
        const std::vector<ObjectId> contents = entities(id);
        owned.insert(owned.end(), contents.begin(), contents.end());
    }
    if (target.isType("DICTIONARY")) {
        for (std::size_t index : target.findAll(360)) {
            const ObjectId entry = idOfHandle(ValueText::toHandle(target.pairs()[index].value).value_or(0));
            // An entry goes along only if it names this dictionary as its owner too; an object
            // that belongs elsewhere and is just listed here survives.
            if (const DbObject* part = object(entry); part && part->ownerHandle() == target.handle())
                owned.push_back(entry);
        }
    }
    return owned;
}

void Database::markErased(ObjectId id)
{
    // Uses change() instead of openForChange, so reactors hear of the erasure alone and not of an
    // edit as well.
    change(id)->m_erased = true;
    tell([&](DatabaseReactor& reactor) { reactor.objectErased(*this, id, true); });
}

void Database::replacePairs(ObjectId id, std::vector<GroupPair> pairs)
{
    DbObject* target = openForChange(id);
    if (!target)
        return;
    // Any handle or owner within the new pairs gives way to the object's own, so m_handles and the
    // links from other objects stay right.
    target->replaceAllPairs(RecordFactory::withHandle(std::move(pairs), target->handle(), target->ownerHandle()));
}

// ---- index -----------------------------------------------------------------

void Database::indexBlock(ObjectId begin)
{
    const DbObject& block = *object(begin);
    ObjectId record = idOfHandle(block.ownerHandle());
    // The owner handle is tried first. Where it does not lead to a block record, the block is
    // matched to its record by name.
    if (record.isNull() || !object(record)->isType("BLOCK_RECORD"))
        record = findBlock(decodeText(block.value(2)));
    if (record.isNull())
        return;
    BlockInfo& info = m_blocks[record];
    info.begin = begin;
    info.end = block.terminator();
    // Replaces the whole list, so this must run before the ENTITIES section adds to it.
    info.entities = block.children();
}

ObjectId Database::layoutBlockOwning(const DbObject& entity) const
{
    const ObjectId owner = idOfHandle(entity.ownerHandle());
    if (const DbObject* record = object(owner); record && record->isType("BLOCK_RECORD"))
        return owner;
    // Without a usable owner link, the paper-space flag decides: 1 is the current sheet, anything
    // else or no flag is model space.
    return entity.integer(67).value_or(0) == 1 ? paperSpace() : modelSpace();
}

void Database::buildIndex()
{
    // The order of the steps matters. Names need the codec to be decoded, finding a block by name
    // needs the table map, and the ENTITIES items are appended to lists that the blocks step sets
    // up.
    refreshCodec();
    if (const Section* tables = section("TABLES")) {
        for (ObjectId item : tables->items) {
            const DbObject* head = object(item);
            if (head->isType("TABLE"))
                m_tables[ValueText::upper(ValueText::trimmed(head->value(2)))] = item;
        }
    }
    if (const Section* blocks = section("BLOCKS")) {
        for (ObjectId item : blocks->items) {
            if (object(item)->isType("BLOCK"))
                indexBlock(item);
        }
    }
    if (const Section* entitiesSection = section("ENTITIES")) {
        for (ObjectId item : entitiesSection->items) {
            const ObjectId record = layoutBlockOwning(*object(item));
            if (!record.isNull())
                m_blocks[record].entities.push_back(item);
        }
    }
    std::uint64_t highest = 0;
    for (const auto& entry : m_handles)
        highest = std::max(highest, entry.first);
    const auto seed = ValueText::toHandle(headerValue("$HANDSEED", kHandleCode).value_or(std::string()));
    // The file's seed is trusted only if it lies above every handle in use. With a seed of 2A and
    // a highest handle of 30, the next is 31; with a seed of 50 it is 50. An unreadable seed
    // counts as 1.
    m_nextHandle = std::max(seed.value_or(1), highest + 1);
}

} // namespace kelto::drawkit
