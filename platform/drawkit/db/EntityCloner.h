#pragma once
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/db/ObjectId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;
class GeometryWalker;
class RecordNames;

// What cloning does with a layer, line type, text style, dimension style or
// block that the target already has under the same name.
enum class DuplicateRecords {
    KeepExisting,     // the target's record stays and the clones use it
    ReplaceExisting,  // the target's record takes the source's contents
};

// The caller's choice per record that both drawings hold: the table
// ("LAYER", "LTYPE", "STYLE", "DIMSTYLE" or "BLOCK_RECORD") and the record's
// name (UTF-8) in, what to do out.
using DuplicateRecordChoice = std::function<DuplicateRecords(std::string_view table, std::string_view name)>;

// Deep-clones entities from one drawing into a block record of another:
// each entity with its attributes or vertices, its extension dictionary and
// everything it owns, and the symbol records and block definitions it names
// (a block reference brings its block, nested blocks included). Handle
// references among cloned objects are translated; references to objects left
// behind are cleared, and reactors to them dropped. Texts are re-encoded when
// the two drawings use different encodings. Which block a reference or a
// dimension brings is GeometryWalker's reading, as for drawing it; a
// reference to a block the source does not define keeps its name and brings
// no block. Anonymous blocks get the next free name of their kind ("*D1",
// "*D2", ...) in the target.
class EntityCloner {
public:
    EntityCloner(const Database& source, Database& target, DuplicateRecords mode);
    EntityCloner(const Database& source, Database& target, DuplicateRecordChoice choice);
    ~EntityCloner();
    EntityCloner(const EntityCloner&) = delete;
    EntityCloner& operator=(const EntityCloner&) = delete;

    // Returns the ids of the clones in the target, in the order given. An
    // entity that could not be cloned (it is not a live entity of the source,
    // or the target record cannot hold entities) has the null id there, and
    // `error` says why; a target record that cannot hold entities, or blocks
    // that nest deeper than GeometryWalker::kDeepestNesting, change nothing
    // in the target.
    std::vector<ObjectId> clone(const std::vector<ObjectId>& entities, ObjectId targetRecord,
                                DrawingError* error = nullptr);
    // Source id -> target id of every object cloned so far.
    std::unordered_map<ObjectId, ObjectId> idMap() const;

private:
    std::vector<ObjectId> cloneInto(const std::vector<ObjectId>& entities, ObjectId targetRecord);
    ObjectId cloneEntity(ObjectId source, ObjectId targetRecord);
    void fail(const std::string& reason);
    void cloneOwned(const DbObject& source, std::uint64_t newOwner);
    std::vector<GroupPair> translate(const DbObject& source, bool tableRecord);
    bool translateHandle(const DbObject& source, GroupPair& pair, bool tableRecord);
    void dropEmptyReactorGroups(std::vector<GroupPair>& pairs) const;
    void cloneNamedRecords(std::vector<GroupPair>& pairs, std::string_view type);
    // Takes the UTF-8 name and gives the raw name in the target.
    std::string cloneRecord(std::string_view table, const std::string& name);
    // The raw name in the target of the block `record` shown by a pair of
    // raw value `rawName`.
    std::string cloneBlock(ObjectId record, std::string_view rawName);
    std::string freeAnonymousName(std::string_view name);
    RecordNames& sourceNames(std::string_view table);
    RecordNames& targetNames(std::string_view table);
    std::uint64_t reserve(std::uint64_t sourceHandle);
    std::string text(std::string_view raw) const;
    std::string templateValue(std::string_view table, int code) const;
    bool keepsExisting(std::string_view table, const std::string& name) const;

    const Database& m_source;
    Database& m_target;
    DuplicateRecordChoice m_choice;
    bool m_transcode;
    std::unordered_map<std::uint64_t, std::uint64_t> m_handles;
    std::unordered_map<std::string, std::string> m_records;
    std::unordered_map<ObjectId, std::string> m_blocks;
    std::optional<DrawingError> m_failure;
    // Valid during one clone: the source's reading, the tables' names, the
    // next anonymous number to try per kind, and how deep in blocks the
    // clone is.
    std::unique_ptr<GeometryWalker> m_walker;
    std::map<std::string, RecordNames, std::less<>> m_sourceNames;
    std::map<std::string, RecordNames, std::less<>> m_targetNames;
    std::unordered_map<std::string, long long> m_nextAnonymous;
    int m_nesting = 0;
};

} // namespace kelto::drawkit
