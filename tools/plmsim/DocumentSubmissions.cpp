/*
 * Holds submitted documents in memory and answers the requests that add them, change them, attach
 * files to them or list them. The handlers parse the body and pass one array element at a time to
 * add, update or relate, so a refused element does not undo the ones before it. Those three work
 * on m_documents under m_mutex; the map is keyed by the id that add makes up, so update and relate
 * need an id from an earlier add. Values are deep-copied between documents, because a RapidJSON
 * value lives in the allocator it was built with.
 */
#include "tools/plmsim/DocumentSubmissions.h"

#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Exchange.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;

std::string timestamp()
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
}

// The array `value` points at, or an empty one.
const Value& arrayOrEmpty(const Value* value)
{
    static const Value empty(rapidjson::kArrayType);
    return value && value->IsArray() ? *value : empty;
}

// Removes the member first because AddMember appends without looking for the name, which would
// leave two members of that name. RapidJSON fills the gap with the last member, so member order is
// not kept.
void setText(rapidjson::Document& document, const char* name, const std::string& text)
{
    auto& allocator = document.GetAllocator();
    document.RemoveMember(name);
    document.AddMember(Value(name, allocator), Value(text.c_str(), allocator), allocator);
}

// Copies every string member of `from` into `into`, replacing what is there.
void copyTexts(const Value& from, rapidjson::Document& into)
{
    for (const auto& member : from.GetObject()) {
        // Numbers, arrays and objects are left out, so an array sent as "docFileList" or "shadow"
        // does not reach the stored document; files get in through relate.
        if (member.value.IsString())
            setText(into, member.name.GetString(), member.value.GetString());
    }
}

// Replaces a member of another type by an empty array. The returned reference points into the
// document's member storage, so use it before another member is added or removed.
Value& listOf(rapidjson::Document& document, const char* name)
{
    if (!document.HasMember(name) || !document[name].IsArray()) {
        document.RemoveMember(name);
        document.AddMember(Value(name, document.GetAllocator()), Value(rapidjson::kArrayType), document.GetAllocator());
    }
    return document[name];
}

// A file object of the relation request as the server keeps it: its texts
// and an id of its own.
Value storedFile(const Value& file, const char* fileType, rapidjson::Document& document)
{
    auto& allocator = document.GetAllocator();
    Value stored(rapidjson::kObjectType);
    for (const auto& member : file.GetObject()) {
        if (member.value.IsString())
            stored.AddMember(Value(member.name, allocator), Value(member.value, allocator), allocator);
    }
    // An id sent by the client is dropped, so "deleteFiles" is matched against ids made here.
    stored.RemoveMember("id");
    stored.AddMember("id", Value(("file-" + randomHex(8)).c_str(), allocator), allocator);
    if (fileType) {
        stored.RemoveMember("fileType");
        stored.AddMember("fileType", Value(fileType, allocator), allocator);
    }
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

// Erase moves the later elements down and returns the position after the removed one, so the
// iterator advances only when nothing was erased; advancing in both cases would skip a file.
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
    reply.AddMember(Value(resultName, allocator), Value(list, allocator), allocator);
    return compactJson(reply);
}

} // namespace

void DocumentSubmissions::addRoutes(PlmServer& server, bool testControl)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    server.route("POST", "/gds-be/inter/submitDocs", access, [this](Exchange& exchange) { submitDocuments(exchange); });
    server.route("POST", "/gds-be/inter/submitDocFiles", access, [this](Exchange& exchange) { relateFiles(exchange); });
    if (testControl) {
        server.http().Get("/plmsim/documents", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(allDocuments(), kJsonContentType);
        });
    }
}

void DocumentSubmissions::submitDocuments(Exchange& exchange)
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
    // Additions are carried out before updates. The results keep the order of the submitted array,
    // so they can be paired by position; an absent kind yields an empty array.
    for (const char* kind : {"add", "update"}) {
        Value results(rapidjson::kArrayType);
        const Value* submitted = memberOf(body, kind);
        for (const Value& object : arrayOrEmpty(submitted).GetArray()) {
            rapidjson::Document stored(rapidjson::kObjectType);
            std::string reason = "a document must be an object";
            const bool saved = object.IsObject()
                && (kind[0] == 'a' ? add(object, stored, reason) : update(object, stored, reason));
            if (!saved) {
                stored.SetObject();
                setText(stored, "__message", reason);
            }
            // One refusal turns "success" into "0", although "code" stays 200 and the other
            // documents stay saved: with one of two additions refused, the reply holds one stored
            // document and one "__message".
            allSaved = allSaved && saved;
            results.PushBack(Value(stored, allocator), allocator);
        }
        data.AddMember(Value(kind, allocator), results, allocator);
    }
    reply.AddMember("code", 200, allocator);
    reply.AddMember("message", "success", allocator);
    reply.AddMember("success", allSaved ? "1" : "0", allocator);
    reply.AddMember("data", data, allocator);
    exchange.reply(compactJson(reply));
}

bool DocumentSubmissions::add(const Value& submitted, rapidjson::Document& stored, std::string& reason)
{
    if (textMember(submitted, "doc_classfiy_id").empty() || textMember(submitted, "name").empty()) {
        reason = "a new document needs \"doc_classfiy_id\" and \"name\"";
        return false;
    }
    copyTexts(submitted, stored);
    // Guards the code counter as well as the map, so two requests cannot draw the same number.
    std::lock_guard lock(m_mutex);
    const std::string id = "doc-" + randomHex(8);
    setText(stored, "id", id);
    if (textMember(stored, "code").empty()) {
        // The first generated code is "DOC-000001". Six digits are a minimum width: the largest
        // 32-bit int has ten, which with "DOC-" and the terminating null makes 15 characters and
        // still fits.
        char code[16];
        std::snprintf(code, sizeof code, "DOC-%06d", ++m_lastCode);
        setText(stored, "code", code);
    }
    if (textMember(stored, "revision").empty())
        setText(stored, "revision", "A");
    // Set whatever the client sent, unlike the revision, which is only a default.
    setText(stored, "version", "1");
    if (textMember(stored, "attachmentId").empty())
        setText(stored, "attachmentId", "att-" + randomHex(16));
    setText(stored, "pubts", timestamp());
    listOf(stored, "docFileList");
    listOf(stored, "shadow");
    // The map entry gets its own deep copy, so the caller can go on using `stored` after the lock
    // is released.
    m_documents[id].CopyFrom(stored, m_documents[id].GetAllocator());
    return true;
}

bool DocumentSubmissions::update(const Value& submitted, rapidjson::Document& stored, std::string& reason)
{
    const std::string id = textMember(submitted, "id");
    if (id.empty() || textMember(submitted, "code").empty() || textMember(submitted, "revision").empty()) {
        reason = "an update needs \"id\", \"code\" and \"revision\"";
        return false;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_documents.find(id);
    if (found == m_documents.end()) {
        reason = "no such document";
        return false;
    }
    // Merges into the stored document: a text the submission does not mention keeps its value.
    // Setting "pubts" afterwards overrides one the client sent along.
    copyTexts(submitted, found->second);
    setText(found->second, "pubts", timestamp());
    stored.CopyFrom(found->second, stored.GetAllocator());
    return true;
}

void DocumentSubmissions::relateFiles(Exchange& exchange)
{
    rapidjson::Document body;
    const Value* relations = parseJson(exchange.request.body, body) ? memberOf(body, "data") : nullptr;
    if (!relations || !relations->IsArray()) {
        exchange.reply(codeReply(400, "\"data\" must be an array of documents"));
        return;
    }
    rapidjson::Document failed(rapidjson::kArrayType);
    for (const Value& relation : relations->GetArray()) {
        std::string reason;
        // A refusal is noted and the loop goes on, so the documents before and after it keep their
        // changes.
        if (relation.IsObject() && relate(relation, reason))
            continue;
        Value entry(rapidjson::kObjectType);
        auto& allocator = failed.GetAllocator();
        entry.AddMember("id", Value(textMember(relation, "id").c_str(), allocator), allocator);
        entry.AddMember("reason", Value(reason.c_str(), allocator), allocator);
        failed.PushBack(entry, allocator);
    }
    exchange.reply(listReply("failed", failed));
}

bool DocumentSubmissions::relate(const Value& relation, std::string& reason)
{
    const Value* files = memberOf(relation, "files");
    const Value* deleted = memberOf(relation, "deleteFiles");
    if (!files || !files->IsArray()) {
        reason = "\"files\" must be an array";
        return false;
    }
    // Held from the lookup to the last change, so no other request sees the old files gone and the
    // new ones not yet added.
    std::lock_guard lock(m_mutex);
    const auto found = m_documents.find(textMember(relation, "id"));
    if (found == m_documents.end()) {
        reason = "no such document";
        return false;
    }
    // Checked whole before anything changes, so a refused relation leaves the document as it was.
    for (const Value& file : files->GetArray()) {
        const Value* shadows = memberOf(file, "shadow");
        // An entry without a name but with "shadow" adds shadows only, so the main file checks do
        // not apply to it; its shadows are still checked below.
        const bool onlyShadows = file.IsObject() && textMember(file, "name").empty() && shadows;
        if (!file.IsObject() || (!onlyShadows && !fileComplete(file, reason)))
            return false;
        for (const Value& shadow : arrayOrEmpty(shadows).GetArray()) {
            if (!shadow.IsObject() || !fileComplete(shadow, reason))
                return false;
        }
    }
    rapidjson::Document& document = found->second;
    // Deletion comes before the new files are stored, so the ids are matched only against files
    // from earlier requests. They are tried on both lists, and an id found in neither is ignored.
    std::set<std::string> deletedIds;
    for (const Value& entry : arrayOrEmpty(deleted).GetArray())
        deletedIds.insert(textMember(entry, "id"));
    removeFiles(listOf(document, "docFileList"), deletedIds);
    removeFiles(listOf(document, "shadow"), deletedIds);
    for (const char* key : {"doc_classfiy_id", "lctemplate_id", "lctemplate_attribute_id"}) {
        if (!textMember(relation, key).empty())
            setText(document, key, textMember(relation, key));
    }
    for (const Value& file : files->GetArray()) {
        // A named file with two shadows adds one entry to "docFileList" and two to "shadow";
        // without a name only the two shadows are added.
        if (!textMember(file, "name").empty())
            listOf(document, "docFileList").PushBack(storedFile(file, nullptr, document), document.GetAllocator());
        const Value* shadows = memberOf(file, "shadow");
        for (const Value& shadow : arrayOrEmpty(shadows).GetArray())
            listOf(document, "shadow").PushBack(storedFile(shadow, "0", document), document.GetAllocator());
    }
    setText(document, "pubts", timestamp());
    return true;
}

// Lists the documents in the map's order, by id, and not in the order of submission.
std::string DocumentSubmissions::allDocuments() const
{
    rapidjson::Document list(rapidjson::kArrayType);
    std::lock_guard lock(m_mutex);
    for (const auto& [id, document] : m_documents)
        list.PushBack(Value(document, list.GetAllocator()), list.GetAllocator());
    return listReply("documents", list);
}

} // namespace kelto::plmsim
