/*
 * Keeps the material and document links as a set of id pairs and answers the two relation requests
 * from it. The set holds ids alone: both requests look the records up in the `RecordStore`, so
 * replies show their current content. The pairs have their own mutex, which is never held during a
 * call into the store, so the two locks cannot block each other.
 */
#include "tools/plmsim/RelationRoutes.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/ReplyCatalog.h"

namespace kelto::plmsim {
namespace {

using Allocator = rapidjson::Document::AllocatorType;
using Kind = RecordStore::Kind;
using rapidjson::Value;

// The "data" array of a request body, or null.
const Value* requestItems(const std::string& body, rapidjson::Document& request)
{
    // The result points into `request`, which is why the caller supplies the document and must
    // keep it alive while reading the items.
    const Value* items = parseJson(body, request) && request.IsObject() ? memberOf(request, "data") : nullptr;
    return items && items->IsArray() ? items : nullptr;
}

std::string idOf(const Value& item, const char* member)
{
    // A missing or malformed member gives an empty id, which the caller then looks up like any
    // other, so a bad item is handled singly and does not fail the whole request.
    const Value* object = item.IsObject() ? memberOf(item, member) : nullptr;
    return object && object->IsObject() ? textMember(*object, "id") : std::string();
}

Value failedEntry(const std::string& id, const std::string& code, const std::string& message, Allocator& allocator)
{
    Value entry(rapidjson::kObjectType);
    setTextMember(entry, "id", id, allocator);
    setTextMember(entry, "code", code, allocator);
    setTextMember(entry, "message", message, allocator);
    return entry;
}

} // namespace

RelationRoutes::RelationRoutes(const ReplyCatalog& catalog, const RecordStore& store) : m_store(store)
{
    for (const ReplyCatalog::Reply* reply : catalog.all("related-docs")) {
        const Value* data = memberOf(reply->parsed, "data");
        const Value* success = data && data->IsObject() ? memberOf(*data, "success") : nullptr;
        if (!success || !success->IsArray())
            continue;
        // Pairs are taken as recorded, without asking whether the store has both records;
        // `relatedDocuments` passes over ids it cannot find. The set drops pairs that several
        // replies repeat.
        for (const Value& material : success->GetArray()) {
            const Value* docs = material.IsObject() ? memberOf(material, "docs") : nullptr;
            if (!docs || !docs->IsArray())
                continue;
            for (const Value& document : docs->GetArray())
                m_pairs.emplace(textMember(material, "id"), textMember(document, "id"));
        }
    }
}

Value RelationRoutes::savedState(Allocator& allocator) const
{
    std::lock_guard lock(m_mutex);
    Value pairs(rapidjson::kArrayType);
    for (const Pair& pair : m_pairs) {
        Value item(rapidjson::kObjectType);
        setTextMember(item, "materialId", pair.first, allocator);
        setTextMember(item, "documentId", pair.second, allocator);
        pairs.PushBack(item, allocator);
    }
    return pairs;
}

bool RelationRoutes::restoreState(const Value& state, std::string& error)
{
    if (!state.IsArray()) {
        error = "the relations must be an array";
        return false;
    }
    // Filled apart from `m_pairs`, so a bad item halfway leaves the current relations in place.
    // Repeated pairs collapse into one.
    std::set<Pair> restored;
    for (const Value& item : state.GetArray()) {
        Pair pair{textMember(item, "materialId"), textMember(item, "documentId")};
        if (pair.first.empty() || pair.second.empty()) {
            error = "a relation lacks its \"materialId\" or \"documentId\"";
            return false;
        }
        restored.insert(std::move(pair));
    }
    std::lock_guard lock(m_mutex);
    m_pairs = std::move(restored);
    return true;
}

void RelationRoutes::addRoutes(PlmServer& server)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    // The handlers capture `this`, so this object must live as long as the server can call them.
    server.route("POST", "/psdm-be/inter/relateM2D", access,
                 [this](Exchange& exchange) { exchange.reply(relate(exchange.request.body)); });
    server.route("POST", "/psdm-be/inter/getMatsRelatedDocs", access,
                 [this](Exchange& exchange) { exchange.reply(relatedDocuments(exchange.request.body)); });
}

std::string RelationRoutes::relate(const std::string& body)
{
    rapidjson::Document request;
    const Value* items = requestItems(body, request);
    if (!items)
        return codeReply(400, "\"data\" must be an array of {\"devPart\", \"doc\"}");
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    Value failed(rapidjson::kArrayType);
    int stored = 0;
    for (const Value& item : items->GetArray()) {
        const std::string materialId = idOf(item, "devPart");
        const std::string documentId = idOf(item, "doc");
        // Both records must exist at this moment. Each `byId` takes and releases the store's lock
        // before `m_mutex` is locked below.
        const bool known = m_store.byId(Kind::Materials, materialId) && m_store.byId(Kind::Documents, documentId);
        if (!known) {
            // A refused pair is listed with the material's id as "id" and the document's id as
            // "code".
            failed.PushBack(failedEntry(materialId, documentId, "no such material or document", allocator), allocator);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pairs.emplace(materialId, documentId);
        // Counts accepted items, not new pairs: the same valid pair sent twice gives a
        // "successCount" of 2 while the set holds it once.
        ++stored;
    }
    Value counts(rapidjson::kObjectType);
    counts.AddMember("successCount", stored, allocator);
    // The size must be read before `failed` is added to `data`, because `AddMember` moves the
    // array and leaves a null value behind.
    counts.AddMember("failedCount", static_cast<int>(failed.Size()), allocator);
    data.AddMember("success", counts, allocator);
    data.AddMember("failed", failed, allocator);
    return successReply(data);
}

std::string RelationRoutes::relatedDocuments(const std::string& body) const
{
    rapidjson::Document request;
    const Value* items = requestItems(body, request);
    if (!items)
        return codeReply(400, "\"data\" must be an array of materials");
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    Value success(rapidjson::kArrayType);
    Value failed(rapidjson::kArrayType);
    for (const Value& item : items->GetArray()) {
        const std::string id = item.IsObject() ? textMember(item, "id") : std::string();
        const std::optional<rapidjson::Document> material = m_store.byId(Kind::Materials, id);
        if (!material) {
            // No stored material exists to take the code from, so the one in the request is
            // echoed.
            failed.PushBack(failedEntry(id, textMember(item, "code"), "no such material", allocator), allocator);
            continue;
        }
        Value docs(rapidjson::kArrayType);
        // `documentsOf` returns a copy of the ids and has released `m_mutex` by the time the store
        // is asked for each document.
        for (const std::string& documentId : documentsOf(id)) {
            // An id without a stored document is skipped silently; it does not appear in "failed".
            // The found copy is copied once more into the reply's allocator, since `document` ends
            // with this step.
            if (const std::optional<rapidjson::Document> document = m_store.byId(Kind::Documents, documentId))
                docs.PushBack(Value(*document, allocator), allocator);
        }
        // A material without documents is left out: it has nothing to list.
        if (docs.Empty())
            continue;
        Value entry(rapidjson::kObjectType);
        setTextMember(entry, "id", id, allocator);
        // The code comes from the stored material, so a wrong or missing code in the request does
        // not matter.
        setTextMember(entry, "code", textMember(*material, "code"), allocator);
        entry.AddMember("docs", docs, allocator);
        success.PushBack(entry, allocator);
    }
    data.AddMember("success", success, allocator);
    data.AddMember("failed", failed, allocator);
    return successReply(data);
}

std::vector<std::string> RelationRoutes::documentsOf(const std::string& materialId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> documents;
    // Pairs sort by material first and an empty document id sorts before others, so the search
    // lands on the material's first pair. With (m1,d1), (m1,d2), (m2,d1), asking for m1 yields d1
    // and d2 and stops at m2.
    for (auto pair = m_pairs.lower_bound({materialId, std::string()});
         pair != m_pairs.end() && pair->first == materialId; ++pair)
        documents.push_back(pair->second);
    return documents;
}

std::vector<std::string> RelationRoutes::materialsOf(const std::string& documentId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> materials;
    // The set is not ordered by document, so this direction scans all pairs; the materials still
    // come out in id order.
    for (const Pair& pair : m_pairs) {
        if (pair.second == documentId)
            materials.push_back(pair.first);
    }
    return materials;
}

} // namespace kelto::plmsim
