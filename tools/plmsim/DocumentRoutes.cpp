/*
 * Serves the document requests: saving documents, relating files to them and passing lock requests
 * on to BusinessLocks. A save or file request can hold several items, each handled by itself, so
 * one refused item does not stop the others. The store owns the records; changes to existing ones
 * are made inside its update callback, and what a save returns is read back from the store. Files
 * are related by the id of a stored document, so a new document has to be submitted before its
 * files.
 */
#include "tools/plmsim/DocumentRoutes.h"

#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Exchange.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/ReferenceRows.h"

#include <httplib.h>

#include <cstdio>
#include <optional>
#include <set>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;
using Kind = RecordStore::Kind;

// Members only the server writes; a submission cannot set them.
constexpr const char* kServerOwned[] = {"id", "pubts", "creator", "lock_by", "lock_by_name", "lock_time",
                                        "edit_state", "modifier", "modifier_name", "modifiedtime",
                                        "docFileList", "shadow"};

bool serverOwned(const char* name)
{
    for (const char* owned : kServerOwned) {
        if (std::string(name) == owned)
            return true;
    }
    return false;
}

// The array `value` points at, or an empty one.
const Value& arrayOrEmpty(const Value* value)
{
    // Static, so the reference outlives the call; callers can loop over an absent list without a
    // test of their own.
    static const Value empty(rapidjson::kArrayType);
    return value && value->IsArray() ? *value : empty;
}

// Copies every string member of `from` that a submission may set.
void copyTexts(const Value& from, Value& into, Allocator& allocator)
{
    // `from` must be an object, as GetObject asserts. Numbers, arrays and nested objects are
    // dropped, so file lists cannot come in this way.
    for (const auto& member : from.GetObject()) {
        if (member.value.IsString() && !serverOwned(member.name.GetString()))
            setTextMember(into, member.name.GetString(), member.value.GetString(), allocator);
    }
}

// Makes the member an empty array when it is absent or of another type. The old value is removed
// first, since AddMember does not check for duplicates. Do not hold the returned reference while
// adding another member to the document: its members may be moved in memory.
Value& listOf(Value& document, const char* name, Allocator& allocator)
{
    if (!document.HasMember(name) || !document[name].IsArray()) {
        document.RemoveMember(name);
        document.AddMember(Value(name, allocator), Value(rapidjson::kArrayType), allocator);
    }
    return document[name];
}

// A file object of the relation request as the server keeps it: its texts
// and an id of its own.
Value storedFile(const Value& file, const char* fileType, Allocator& allocator)
{
    Value stored(rapidjson::kObjectType);
    // Only strings are taken, so a file's nested "shadow" array stays out; relate() stores those
    // files in a list of their own.
    for (const auto& member : file.GetObject()) {
        if (member.value.IsString())
            stored.AddMember(Value(member.name, allocator), Value(member.value, allocator), allocator);
    }
    // Written after the copying, so that the server's id replaces one sent by the client.
    setTextMember(stored, "id", "file-" + randomHex(8), allocator);
    if (fileType)
        setTextMember(stored, "fileType", fileType, allocator);
    return stored;
}

bool fileComplete(const Value& file, std::string& reason)
{
    for (const char* key : {"name", "url", "fileType"}) {
        if (textMember(file, key).empty()) {
            reason = std::string("a file has no \"") + key + "\"";
            return false;
        }
    }
    return true;
}

// Whether every file of a relation can be stored; `reason` says why not.
bool filesComplete(const Value& files, std::string& reason)
{
    for (const Value& file : files.GetArray()) {
        const Value* shadows = memberOf(file, "shadow");
        // An entry without a name but with a "shadow" member is allowed: it adds only its shadows,
        // and relate() skips the entry itself.
        const bool onlyShadows = file.IsObject() && textMember(file, "name").empty() && shadows;
        if (!file.IsObject() || (!onlyShadows && !fileComplete(file, reason)))
            return false;
        for (const Value& shadow : arrayOrEmpty(shadows).GetArray()) {
            if (!shadow.IsObject() || !fileComplete(shadow, reason))
                return false;
        }
    }
    return true;
}

void removeFiles(Value& files, const std::set<std::string>& ids)
{
    for (auto file = files.Begin(); file != files.End();) {
        if (ids.count(textMember(*file, "id")))
            file = files.Erase(file);
        else
            ++file;
    }
}

std::string listReply(const char* resultName, const Value& list)
{
    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();
    reply.AddMember("code", 200, allocator);
    reply.AddMember("message", "success", allocator);
    // The list is copied because it lives in another document's allocator. The name "failed" gives
    // {"code": 200, "message": "success", "failed": [...]}.
    reply.AddMember(Value(resultName, allocator), Value(list, allocator), allocator);
    return compactJson(reply);
}

RecordStore::Writer writerOf(const Session& session)
{
    return {session.userId, session.userName};
}

} // namespace

DocumentRoutes::DocumentRoutes(const FixtureStore& fixtures, RecordStore& store, BusinessLocks& locks)
    : m_fixtures(fixtures), m_store(store), m_locks(locks)
{
}

// The handlers capture `this`, so this object must live as long as the server can call them.
void DocumentRoutes::addRoutes(PlmServer& server, bool testControl)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    server.route("POST", "/gds-be/inter/submitDocs", access, [this](Exchange& exchange) { submitDocuments(exchange); });
    server.route("POST", "/gds-be/inter/submitDocFiles", access, [this](Exchange& exchange) { relateFiles(exchange); });
    server.route("POST", "/gds-be/inter/aptDocsBizLock", access, [this](Exchange& exchange) {
        exchange.reply(m_locks.request(Kind::Documents, exchange.session, exchange.request.body));
    });
    if (testControl) {
        server.http().Get("/plmsim/documents", [this](const httplib::Request&, httplib::Response& response) {
            rapidjson::Document all;
            // The store hands out text, which is parsed again so that it can be nested as JSON in
            // the reply.
            parseJson(m_store.allJson(Kind::Documents), all);
            response.set_content(listReply("documents", all), kJsonContentType);
        });
    }
}

void DocumentRoutes::submitDocuments(Exchange& exchange)
{
    rapidjson::Document body;
    if (!parseJson(exchange.request.body, body) || !body.IsObject()) {
        exchange.reply(codeReply(400, "the body must be a JSON object"));
        return;
    }
    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();
    Value data(rapidjson::kObjectType);
    bool allSaved = true;
    // Adds run before updates, and results keep the order of the submission, so a client can match
    // them by position. A list absent from the body yields an empty one in the reply.
    for (const char* kind : {"add", "update"}) {
        Value results(rapidjson::kArrayType);
        for (const Value& object : arrayOrEmpty(memberOf(body, kind)).GetArray()) {
            rapidjson::Document stored(rapidjson::kObjectType);
            // Stands for the case where neither add() nor update() runs; both write their own
            // reason when they refuse.
            std::string reason = "a document must be an object";
            const bool saved = object.IsObject()
                && (kind[0] == 'a' ? add(object, exchange.session, stored, reason)
                                   : update(object, exchange.session, stored, reason));
            if (!saved) {
                // Drops whatever `stored` holds, which leaves "__message" as the only member of a
                // refused item's result.
                stored.SetObject();
                setTextMember(stored, "__message", reason, stored.GetAllocator());
            }
            allSaved = allSaved && saved;
            // Copied into the reply's allocator, as `stored` and its memory go at the end of the
            // iteration.
            results.PushBack(Value(stored, allocator), allocator);
        }
        data.AddMember(Value(kind, allocator), results, allocator);
    }
    reply.AddMember("code", 200, allocator);
    reply.AddMember("message", "success", allocator);
    // The code stays 200 when items were refused; the client has to look at "success" and at each
    // "__message".
    reply.AddMember("success", allSaved ? "1" : "0", allocator);
    reply.AddMember("data", data, allocator);
    exchange.reply(compactJson(reply));
}

// The counter moves on under the mutex, so two adds at once get different codes, and codes already
// in the store are passed over: after 41 comes DOC-000042, or DOC-000043 if a document already
// holds the former.
std::string DocumentRoutes::nextCode()
{
    std::lock_guard lock(m_mutex);
    for (;;) {
        char code[16];
        std::snprintf(code, sizeof code, "DOC-%06d", ++m_lastCode);
        if (m_store.objectsWhere(Kind::Documents, [&](const Value& d) { return textMember(d, "code") == code; })
                .empty())
            return code;
    }
}

// Reads the class from the document itself, so it must run after the submitted texts are copied. A
// class with lifecycle data overrides a submitted template and state with its own template and
// begin state; without such data the submitted ones stay. BomTrees::publishes reads these two ids
// to decide whether a revision is published.
void DocumentRoutes::applyClass(Value& document, Allocator& allocator) const
{
    const std::string classId = textMember(document, "doc_classfiy_id");
    if (const Value* node = referenceRow(m_fixtures, "ref_docclassify_tree", classId))
        setTextMember(document, "doc_classfiy_id_name", textMember(*node, "name"), allocator);
    const ReplyCatalog::Reply* lifecycle = m_fixtures.replies().find("class-lifecycles", classId);
    const Value* data = lifecycle ? memberOf(lifecycle->parsed, "data") : nullptr;
    if (!data)
        return;
    setTextMember(document, "lctemplate_id", textMember(*data, "id"), allocator);
    setTextMember(document, "lctemplate_id_name", textMember(*data, "name"), allocator);
    setTextMember(document, "lctemplate_attribute_id", textMember(*data, "begin_state_id"), allocator);
    setTextMember(document, "lctemplate_attribute_id_name", textMember(*data, "begin_state_id_name"), allocator);
}

bool DocumentRoutes::add(const Value& submitted, const Session& session, rapidjson::Document& stored,
                         std::string& reason)
{
    if (textMember(submitted, "doc_classfiy_id").empty() || textMember(submitted, "name").empty()) {
        reason = "a new document needs \"doc_classfiy_id\" and \"name\"";
        return false;
    }
    rapidjson::Document document(rapidjson::kObjectType);
    Allocator& allocator = document.GetAllocator();
    copyTexts(submitted, document, allocator);
    if (textMember(document, "code").empty())
        setTextMember(document, "code", nextCode(), allocator);
    if (textMember(document, "revision").empty())
        setTextMember(document, "revision", "A", allocator);
    const std::string code = textMember(document, "code");
    const std::string revision = textMember(document, "revision");
    // Code and revision together must be new, so a known code with another revision is accepted:
    // with "DOC-000042" "A" stored, "B" passes and a second "A" is refused.
    if (m_store.byCode(Kind::Documents, code, revision)) {
        reason = "document " + code + " " + revision + " exists already";
        return false;
    }
    const std::string id = "doc-" + randomHex(8);
    setTextMember(document, "id", id, allocator);
    setTextMember(document, "version", "1", allocator);
    setTextMember(document, "creator", session.userId, allocator);
    if (textMember(document, "attachmentId").empty())
        setTextMember(document, "attachmentId", "att-" + randomHex(16), allocator);
    RecordStore::setHolder(document, Kind::Documents, {}, {}, allocator);
    applyClass(document, allocator);
    // Called for their effect only: both lists exist from the start, as empty arrays.
    listOf(document, "docFileList", allocator);
    listOf(document, "shadow", allocator);
    m_store.add(Kind::Documents, std::move(document), writerOf(session));
    // The document was moved into the store, so it is fetched again by its id, and the reply shows
    // the record as stored.
    stored = std::move(*m_store.byId(Kind::Documents, id));
    return true;
}

bool DocumentRoutes::update(const Value& submitted, const Session& session, rapidjson::Document& stored,
                            std::string& reason)
{
    // The record is found by id alone; "code" and "revision" are required too, but copied like the
    // other texts.
    const std::string id = textMember(submitted, "id");
    if (id.empty() || textMember(submitted, "code").empty() || textMember(submitted, "revision").empty()) {
        reason = "an update needs \"id\", \"code\" and \"revision\"";
        return false;
    }
    // Set beforehand, because for an unknown id the callback does not run and cannot set it.
    reason = "no such document";
    const RecordStore::Writer writer = writerOf(session);
    const bool updated = m_store.update(Kind::Documents, id, &writer, [&](Value& document, Allocator& allocator) {
        if (RecordStore::heldByOther(document, Kind::Documents, session.userId)) {
            reason = "locked by " + textMember(document, "lock_by_name");
            return false;
        }
        // Members that the submission leaves out keep their stored values.
        copyTexts(submitted, document, allocator);
        return true;
    });
    if (updated)
        stored = std::move(*m_store.byId(Kind::Documents, id));
    return updated;
}

void DocumentRoutes::relateFiles(Exchange& exchange)
{
    rapidjson::Document body;
    const Value* relations = parseJson(exchange.request.body, body) ? memberOf(body, "data") : nullptr;
    if (!relations || !relations->IsArray()) {
        exchange.reply(codeReply(400, "\"data\" must be an array of documents"));
        return;
    }
    // Only refused relations are listed, so an empty "failed" array means that all went through.
    rapidjson::Document failed(rapidjson::kArrayType);
    for (const Value& relation : relations->GetArray()) {
        std::string reason;
        if (relation.IsObject() && relate(relation, exchange.session, reason))
            continue;
        Value entry(rapidjson::kObjectType);
        auto& allocator = failed.GetAllocator();
        setTextMember(entry, "id", textMember(relation, "id"), allocator);
        setTextMember(entry, "reason", reason, allocator);
        failed.PushBack(entry, allocator);
    }
    exchange.reply(listReply("failed", failed));
}

bool DocumentRoutes::relate(const Value& relation, const Session& session, std::string& reason)
{
    const Value* files = memberOf(relation, "files");
    if (!files || !files->IsArray()) {
        reason = "\"files\" must be an array";
        return false;
    }
    // Checked whole before anything changes, so a refused relation leaves the document as it was.
    if (!filesComplete(*files, reason))
        return false;
    reason = "no such document";
    const RecordStore::Writer writer = writerOf(session);
    return m_store.update(Kind::Documents, textMember(relation, "id"), &writer,
                          [&](Value& document, Allocator& allocator) {
                              std::set<std::string> deletedIds;
                              for (const Value& entry : arrayOrEmpty(memberOf(relation, "deleteFiles")).GetArray())
                                  deletedIds.insert(textMember(entry, "id"));
                              // One set of ids serves both lists, so a request need not say which
                              // list a file is in. Removal comes before the additions below.
                              removeFiles(listOf(document, "docFileList", allocator), deletedIds);
                              removeFiles(listOf(document, "shadow", allocator), deletedIds);
                              // Empty or absent values leave the document's own in place.
                              for (const char* key : {"doc_classfiy_id", "lctemplate_id", "lctemplate_attribute_id"}) {
                                  if (!textMember(relation, key).empty())
                                      setTextMember(document, key, textMember(relation, key), allocator);
                              }
                              for (const Value& file : files->GetArray()) {
                                  if (!textMember(file, "name").empty())
                                      listOf(document, "docFileList", allocator)
                                          .PushBack(storedFile(file, nullptr, allocator), allocator);
                                  // Shadows go into the document's own list, with "fileType" set
                                  // to "0" whatever the request said.
                                  for (const Value& shadow : arrayOrEmpty(memberOf(file, "shadow")).GetArray())
                                      listOf(document, "shadow", allocator)
                                          .PushBack(storedFile(shadow, "0", allocator), allocator);
                              }
                              return true;
                          });
}

} // namespace kelto::plmsim
