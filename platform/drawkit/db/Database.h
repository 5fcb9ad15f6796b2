#pragma once
#include "platform/drawkit/db/ChangeJournal.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/text/TextCodec.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {

class ProgressMeter;

class DatabaseReactor;

// A drawing: every object of a DXF file in file order, plus the structure
// derived from it (sections, tables and their records, block definitions with
// their entities, handles and owners). Reading and writing are lossless: a
// drawing that was only read writes back byte for byte, and an edit changes
// only the pairs it edits. New objects get fresh handles (the header's
// $HANDSEED follows) and owner links that match where they are placed.
//
// Symbol names (layers, blocks, styles) are looked up without regard to case,
// as the drawing programs do; callers that need an exact match compare the
// name they get back.
//
// Every change goes through the database: an object is changed only through
// `openForChange`, and every operation below that writes uses the same step.
// So reactors hear each change, and undo records and transactions can take
// changes back exactly (objects appended, pairs, erasures, header variables,
// sections, block contents, handles and $HANDSEED).
class Database {
public:
    // A new drawing with the default objects, in the file version named
    // ("AC1015" AutoCAD 2000 ... "AC1032" AutoCAD 2018); null for a version
    // this library does not write. Drawings before AutoCAD 2007 hold their
    // texts in the code page given; the default is the one Chinese
    // workstations write (GBK).
    static std::unique_ptr<Database> createNew(std::string_view acadVersion = "AC1032",
                                               std::string_view codePage = "ANSI_936");
    // Reads a DXF drawing, or a DWG drawing from AutoCAD 2000 to 2018
    // through the DWG reader (DwgReaderProgram); saving always writes DXF.
    // The read's progress goes to `meter` when one is given.
    static std::unique_ptr<Database> readFile(const std::string& path, DrawingError* error,
                                              ProgressMeter* meter = nullptr);
    static std::unique_ptr<Database> readText(std::string text, DrawingError* error);

    std::string writeText() const;
    // Writes atomically: on failure the old file is left as it was.
    bool writeFile(const std::string& path, DrawingError* error) const;

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Whether the drawing was read from a DWG file: saved, it holds DXF.
    bool readFromDwg() const { return m_readFromDwg; }
    // What reading left out or kept unmodelled (kinds and counts); empty when
    // nothing.
    const std::string& readWarning() const { return m_readWarning; }

    std::string version() const;
    const TextCodec& codec() const { return m_codec; }
    std::string decodeText(std::string_view raw) const { return m_codec.decode(raw); }
    std::string encodeText(std::string_view utf8) const { return m_codec.encode(utf8); }

    // Header variables ("$INSBASE", ...). The first value pair of the variable
    // with the given code, or the variable's first value when code is 0.
    std::optional<std::string> headerValue(std::string_view name, int code = 0) const;
    std::optional<Point3> headerPoint(std::string_view name) const;
    // Replaces the value with that code, or adds the variable at the end of
    // the header.
    void setHeaderValue(std::string_view name, int code, std::string value);
    void setHeaderPoint(std::string_view name, const Point3& point);

    // Null for an id that names nothing, or an object whose append was taken
    // back.
    const DbObject* object(ObjectId id) const;
    // The object to change: what undo and transactions need is saved and the
    // reactors are told. Null where `object` is null.
    DbObject* openForChange(ObjectId id);
    ObjectId idOfHandle(std::uint64_t handle) const;
    std::size_t objectCount() const { return m_objects.size(); }

    // Tables: "LAYER", "LTYPE", "STYLE", "BLOCK_RECORD", "VIEW", "VPORT",
    // "DIMSTYLE", "UCS", "APPID".
    ObjectId table(std::string_view tableName) const;
    std::vector<ObjectId> tableRecords(std::string_view tableName) const;
    ObjectId findRecord(std::string_view tableName, std::string_view name) const;
    std::string recordName(ObjectId record) const;
    // Appends a record built from `pairs` (type pair first, without handle
    // and owner, which are added here).
    ObjectId addRecord(std::string_view tableName, std::vector<GroupPair> pairs);
    // A layer with a colour index and a line type; it takes the plot style
    // of layer "0".
    ObjectId addLayer(std::string_view name, int color, std::string_view linetype = "Continuous");
    ObjectId addTextStyle(std::string_view name, std::string_view fontFile, std::string_view bigFontFile = {},
                          double height = 0.0, double widthFactor = 1.0);

    // Block records and their entities.
    ObjectId modelSpace() const;
    ObjectId paperSpace() const;
    ObjectId findBlock(std::string_view name) const { return findRecord("BLOCK_RECORD", name); }
    // The BLOCK and ENDBLK objects of a block record.
    ObjectId blockBegin(ObjectId record) const;
    ObjectId blockEnd(ObjectId record) const;
    std::vector<ObjectId> entities(ObjectId record) const;
    ObjectId ownerRecord(ObjectId entity) const;
    ObjectId createBlock(std::string_view name, const Point3& basePoint);
    // A block from the pairs of its record, its BLOCK and its ENDBLK.
    ObjectId addBlock(std::vector<GroupPair> record, std::vector<GroupPair> begin, std::vector<GroupPair> end);
    // A live block record with its block definition, which entities can be
    // appended to.
    bool canHoldEntities(ObjectId record) const;
    // Appends an entity built from `pairs` (type pair first, then its data;
    // handle, owner and paper-space flag are added here). The null id, with
    // nothing changed, when the record cannot hold entities.
    ObjectId appendEntity(ObjectId record, std::vector<GroupPair> pairs);
    // Appends an attribute to an insert (or a vertex to a polyline) and gives
    // the parent its closing SEQEND when it has none. The null id, with
    // nothing changed, when the parent is not a live insert or polyline.
    ObjectId appendSubEntity(ObjectId parent, std::vector<GroupPair> pairs);

    // Declares a class of objects in the CLASSES section from its record
    // ("0 CLASS", "1 DXF name", ...), unless a class of that DXF name is
    // declared already; the record declaring it either way.
    ObjectId ensureClass(std::vector<GroupPair> pairs);

    // Objects section.
    ObjectId rootDictionary() const;
    ObjectId appendObject(std::vector<GroupPair> pairs, std::uint64_t ownerHandle);
    ObjectId extensionDictionary(ObjectId owner) const;
    ObjectId ensureExtensionDictionary(ObjectId owner);

    // Layouts: the LAYOUT objects and the block record each one shows.
    std::vector<ObjectId> layouts() const;
    ObjectId layoutBlock(ObjectId layout) const;
    std::string layoutName(ObjectId layout) const;
    ObjectId findLayout(std::string_view name) const;
    // The layout shown when the drawing opens: model space when $TILEMODE
    // is 1 (or missing), else the sheet of *Paper_Space.
    ObjectId currentLayout() const;
    // Makes the layout current; a sheet other than the current paper sheet
    // takes the *Paper_Space block over, as the file format wants. False,
    // with nothing changed, for an id that is not a live layout with a block.
    bool setCurrentLayout(ObjectId layout);

    // Marks the object (with its attributes, vertices or block contents)
    // erased: it is skipped by every iteration and not written.
    void erase(ObjectId id);
    // Gives an object new pairs; its handle and owner stay.
    void replacePairs(ObjectId id, std::vector<GroupPair> pairs);

    std::uint64_t allocateHandle();

    // Change notifications. The database does not own its reactors.
    void addReactor(DatabaseReactor* reactor);
    void removeReactor(DatabaseReactor* reactor);

    // Undo and transactions (see ChangeJournal for the rules).
    void startUndoRecord();
    bool undo();
    void setUndoRecording(bool on) { m_journal.setUndoRecording(on); }
    bool undoRecording() const { return m_journal.undoRecording(); }
    void startTransaction();
    bool endTransaction();
    bool abortTransaction();
    int transactionDepth() const { return m_journal.transactionDepth(); }

private:
    friend class DxfReader;
    friend class DxfWriter;
    friend class DwgDrawingBuilder;

    struct Section {
        ObjectId head;
        std::vector<ObjectId> items;
        ObjectId end;
    };
    struct BlockInfo {
        ObjectId begin;
        ObjectId end;
        std::vector<ObjectId> entities;
    };

    Database();
    DbObject* storedObject(ObjectId id);
    ObjectId addObject(DbObject object);
    ObjectId addNew(DbObject object);
    ObjectId placeNew(std::vector<GroupPair> pairs, std::uint64_t ownerHandle);
    Section* section(std::string_view name);
    const Section* section(std::string_view name) const;
    Section& ensureSection(std::string_view name, std::string_view before);
    void writeHeaderValue(std::string_view name, int code, std::string value);
    DbObject& changeHeader();
    const DbObject* headerObject() const;
    std::optional<std::size_t> headerVariable(std::string_view name) const;
    void buildIndex();
    void indexBlock(ObjectId begin);
    void refreshCodec();
    void bumpRecordCount(ObjectId tableId);
    bool isLayoutSpace(ObjectId record) const;
    ObjectId layoutBlockOwning(const DbObject& entity) const;
    void takePaperSpaceOver(ObjectId record);
    void markErased(ObjectId id);
    std::vector<ObjectId> ownedParts(const DbObject& target, ObjectId id) const;

    // The open-for-change step without telling the reactors, for what an
    // operation changes on the way (containers, counts, $HANDSEED).
    DbObject* change(ObjectId id);
    void saveObject(ObjectId id);
    void saveSections();
    void saveTables();
    void saveBlock(ObjectId record);
    void saveHandleSeed();
    void swapObject(ObjectId id, DbObject& saved);
    void togglePresence(ObjectId id);
    void tell(const std::function<void(DatabaseReactor&)>& news) const;

    std::deque<DbObject> m_objects;
    std::unordered_map<std::uint64_t, ObjectId> m_handles;
    std::vector<Section> m_sections;
    ObjectId m_eof;
    std::unordered_map<std::string, ObjectId> m_tables;
    std::unordered_map<ObjectId, BlockInfo> m_blocks;
    TextCodec m_codec;
    std::uint64_t m_nextHandle = 1;
    ChangeJournal m_journal;
    std::vector<DatabaseReactor*> m_reactors;

    // How the file spells its lines, so that writing gives the same bytes.
    std::vector<std::string> m_codeLines;
    std::string m_prefix;
    std::string m_trailer;
    bool m_crlf = false;
    bool m_paddedCodes = true;
    bool m_finalNewline = true;
    bool m_readFromDwg = false;
    std::string m_readWarning;
};

} // namespace kelto::drawkit
