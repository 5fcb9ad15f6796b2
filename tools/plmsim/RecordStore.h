#pragma once
#include <rapidjson/document.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelto::plmsim {

class ReplyCatalog;

// The server's materials and documents: seeded at start from the recorded
// replies ("materials" and "documents"), read by every record route and
// written by the submissions and locks. An object that was never written is
// served as its recorded reply, byte for byte. Shared by the request threads:
// every operation takes the store's lock, and readers get copies.
class RecordStore {
public:
    enum class Kind { Materials, Documents };

    // The writer of a change: stamped into the modifier fields.
    struct Writer {
        std::string userId;
        std::string userName;
    };

    // The members that name a record's business lock.
    struct LockFields {
        const char* holder;
        const char* holderName;
        const char* time;
        const char* state;
    };
    static const LockFields& lockFields(Kind kind);
    // Writes the lock of `record`; an empty `userId` frees it.
    static void setHolder(rapidjson::Value& record, Kind kind, const Writer& holder, const std::string& when,
                          rapidjson::Document::AllocatorType& allocator);
    // Whether a user other than `userId` holds the lock of `record`.
    static bool heldByOther(const rapidjson::Value& record, Kind kind, const std::string& userId);

    // Runs on the stored object under the store's lock; returns whether it
    // changed the object (then its "pubts" and modifier fields move).
    using Change = std::function<bool(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)>;

    explicit RecordStore(const ReplyCatalog& catalog);

    // The detail reply of the object with this code and revision; an empty
    // "data" object when there is none.
    std::string detailReply(Kind kind, const std::string& code, const std::string& revision) const;
    // Copies of the objects that `keep` accepts, in store order (recorded
    // ones by their code and revision, then the added ones).
    std::vector<rapidjson::Document> objectsWhere(Kind kind,
                                                  const std::function<bool(const rapidjson::Value&)>& keep) const;
    std::optional<rapidjson::Document> byId(Kind kind, const std::string& id) const;
    std::optional<rapidjson::Document> byCode(Kind kind, const std::string& code, const std::string& revision) const;

    // Applies `change` to the object `id`; false when there is none or the
    // change refused. A change stamps the object for `writer`; without a
    // writer (a lock taken or released) its version stays.
    bool update(Kind kind, const std::string& id, const Writer* writer, const Change& change);
    // Stores a new object, stamped for `writer` ("pubts", modifier fields).
    void add(Kind kind, rapidjson::Document object, const Writer& writer);
    // Every object of a kind as a JSON array (test control).
    std::string allJson(Kind kind) const;

    // The stored objects of both kinds, for the saved state:
    // {"materials"|"documents": [{"object": {...}, "recordedReply": "..."}]},
    // the recorded reply empty once the object was written.
    void saveState(rapidjson::Value& state, rapidjson::Document::AllocatorType& allocator) const;
    // Replaces every object with those of a saved state; false, with the
    // reason and nothing changed, when the state is not of that form.
    bool restoreState(const rapidjson::Value& state, std::string& error);

    // A new time stamp, later than every one given before.
    std::string nextStamp();

private:
    struct Entry {
        rapidjson::Document object;
        std::string recordedReply;  // empty once changed
    };

    std::vector<Entry>& entries(Kind kind) { return kind == Kind::Materials ? m_materials : m_documents; }
    const std::vector<Entry>& entries(Kind kind) const { return kind == Kind::Materials ? m_materials : m_documents; }
    const Entry* find(Kind kind, const std::function<bool(const rapidjson::Value&)>& match) const;
    void stamp(Entry& entry, const Writer& writer);
    std::string stampLocked();

    mutable std::mutex m_mutex;
    std::vector<Entry> m_materials;
    std::vector<Entry> m_documents;
    long long m_lastStampMs = 0;
};

} // namespace kelto::plmsim
