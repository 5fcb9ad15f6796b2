/*
 * Serves the requests that hand out material codes, take business locks and save materials. A
 * client can ask for a code first, which stores nothing, and then submit the material with it. A
 * submission is worked through one material at a time by the add and update methods, which share
 * the copying of client members and the protection of server-written ones. Class data from the
 * fixtures fills in the names and lifecycle members. The counters for codes and ids are shared
 * between requests and guarded by the mutex, while the materials themselves live in the
 * RecordStore.
 */
#include "tools/plmsim/MaterialRoutes.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/ReferenceRows.h"

#include <cstdio>
#include <optional>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;
using Kind = RecordStore::Kind;

// Stands in where a class would give its own code plus a dash, so an unclassified material gets a
// code such as P-000001.
constexpr const char* kUnclassifiedPrefix = "P-";
constexpr const char* kFirstRevision = "A";

// Members only the server writes; a submission cannot set them.
constexpr const char* kServerOwned[] = {"id", "pubts", "creator", "lockedby", "lockedby_userName", "lockedtime",
                                        "editingstate", "modifier", "modifier_name", "modifiedtime",
                                        "lifecycletempid", "lifecyclestate", "lifecyclestate_name"};

// Names are compared exactly, including case.
bool serverOwned(const std::string& name)
{
    for (const char* owned : kServerOwned) {
        if (name == owned)
            return true;
    }
    return false;
}

RecordStore::Writer writerOf(const Session& session)
{
    return {session.userId, session.userName};
}

// The material class `id` of the class reference, or null.
const Value* materialClass(const FixtureStore& fixtures, const std::string& id)
{
    return referenceRow(fixtures, "ref_partclass", id);
}

// The first state of a material lifecycle template, or empty.
std::string beginState(const FixtureStore& fixtures, const std::string& templateId)
{
    const Value* rules = fixtures.lifecycleRules("devpart");
    const Value* states = rules ? memberOf(*rules, templateId.c_str()) : nullptr;
    if (!states || !states->IsObject() || states->MemberCount() == 0)
        return {};
    // RapidJSON keeps members in the order they were parsed, so the order of states in the fixture
    // decides which one a new material starts in.
    return states->MemberBegin()->name.GetString();
}

std::string stateName(const FixtureStore& fixtures, const std::string& stateId)
{
    const Value* state = referenceRow(fixtures, "ref_lcstate", stateId);
    return state ? textMember(*state, "name") : std::string();
}

// Copies the members a submission may set.
void copySubmitted(const Value& submitted, Value& material, Allocator& allocator)
{
    // Members absent from the submission keep their value in the material, and those that are not
    // strings are skipped without a message. From {"name": "Bolt", "count": 3, "id": "x"} just the
    // name is copied.
    for (const auto& member : submitted.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (serverOwned(name) || !member.value.IsString())
            continue;
        setTextMember(material, name.c_str(), std::string(member.value.GetString(), member.value.GetStringLength()),
                      allocator);
    }
}

} // namespace

MaterialRoutes::MaterialRoutes(const FixtureStore& fixtures, RecordStore& store, BusinessLocks& locks)
    : m_fixtures(fixtures), m_store(store), m_locks(locks)
{
}

// The handlers capture this object by pointer, so it must live as long as the server can call
// them.
void MaterialRoutes::addRoutes(PlmServer& server)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    server.route("POST", "/psdm-be/bill/add", access,
                 [this](Exchange& exchange) { exchange.reply(autoCode(exchange.request.body)); });
    server.route("POST", "/psdm-be/inter/aptMatsBizLock", access, [this](Exchange& exchange) {
        exchange.reply(m_locks.request(Kind::Materials, exchange.session, exchange.request.body));
    });
    server.route("POST", "/psdm-be/inter/submitDevPart", access, [this](Exchange& exchange) {
        exchange.reply(submit(exchange.session, exchange.request.body));
    });
}

// Reads the first entry of "data" and ignores further ones. The code is not reserved in the store;
// the counter has moved on, so asking twice gives two different codes and an unused one leaves a
// gap.
std::string MaterialRoutes::autoCode(const std::string& body)
{
    rapidjson::Document request;
    const Value* items = parseJson(body, request) ? memberOf(request, "data") : nullptr;
    const Value* item = items && items->IsArray() && !items->Empty() ? &(*items)[0] : nullptr;
    if (!item || !item->IsObject() || textMember(*item, "type") != "add")
        return codeReply(400, "\"data\" must hold one {\"type\": \"add\", ...}");
    const std::string classId = textMember(*item, "classifyId");
    const Value* materialClassNode = classId.empty() ? nullptr : materialClass(m_fixtures, classId);
    // An empty class id means an unclassified material, but an id that names no class is an error.
    if (!classId.empty() && !materialClassNode)
        return codeReply(404, "no such material class");
    const std::string prefix
        = materialClassNode ? textMember(*materialClassNode, "code") + "-" : std::string(kUnclassifiedPrefix);
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    const Value* isCode = memberOf(*item, "isCode");
    // A code is left out just when "isCode" is literally false; when it is absent or of another
    // type, one is still drawn.
    if (!(isCode && isCode->IsFalse()))
        setTextMember(data, "code", nextCode(prefix), allocator);
    setTextMember(data, "classifyPrefix", prefix, allocator);
    setTextMember(data, "revision", kFirstRevision, allocator);
    if (materialClassNode)
        applyClass(classId, data, allocator);
    return successReply(data);
}

// Counts per prefix and skips numbers whose code is already stored under any revision. A new
// prefix starts at 0 and is raised before use: if P-000001 is stored, the first call returns
// P-000002. The mutex is held over the whole search, so two requests cannot draw the same number.
std::string MaterialRoutes::nextCode(const std::string& prefix)
{
    std::lock_guard lock(m_mutex);
    int& last = m_lastNumbers[prefix];
    for (;;) {
        char number[16];
        // Six digits are a minimum width: 1000000 prints with seven, and the buffer has room for
        // any int.
        std::snprintf(number, sizeof number, "%06d", ++last);
        const std::string code = prefix + number;
        if (m_store.objectsWhere(Kind::Materials, [&](const Value& m) { return textMember(m, "code") == code; })
                .empty())
            return code;
    }
}

// Works like nextCode with a single counter, skipping ids that the store already holds.
std::string MaterialRoutes::newId()
{
    std::lock_guard lock(m_mutex);
    for (;;) {
        const std::string id = "m-new-" + std::to_string(++m_lastId);
        if (!m_store.byId(Kind::Materials, id))
            return id;
    }
}

void MaterialRoutes::applyClass(const std::string& classId, Value& material, Allocator& allocator) const
{
    const Value* node = materialClass(m_fixtures, classId);
    // An empty or unknown class leaves the material as it was, without class name or lifecycle
    // members from here.
    if (!node)
        return;
    setTextMember(material, "partclassid", classId, allocator);
    setTextMember(material, "partclassid_name", textMember(*node, "name"), allocator);
    const std::string templateId = textMember(*node, "lct_id");
    // A template without states gives an empty state, and the state's id and name are then set to
    // empty strings.
    const std::string state = beginState(m_fixtures, templateId);
    setTextMember(material, "lifecycletempid", templateId, allocator);
    setTextMember(material, "lifecyclestate", state, allocator);
    setTextMember(material, "lifecyclestate_name", stateName(m_fixtures, state), allocator);
}

// Handles each material on its own: a refused one adds a reason to "listMessage" and does not undo
// those saved before it. All adds run before the updates, so an update can refer to a material
// stored by an earlier add.
std::string MaterialRoutes::submit(const Session& session, const std::string& body)
{
    rapidjson::Document request;
    if (!parseJson(body, request) || !request.IsObject())
        return codeReply(400, "the body must be a JSON object");
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    Value messages(rapidjson::kArrayType);
    int saved = 0;
    for (const char* list : {"add", "update"}) {
        Value savedList(rapidjson::kArrayType);
        const Value* submitted = memberOf(request, list);
        // A list that is missing or not an array still appears in the reply, as an empty array.
        if (!submitted || !submitted->IsArray()) {
            data.AddMember(Value(list, allocator), savedList, allocator);
            continue;
        }
        for (const Value& object : submitted->GetArray()) {
            rapidjson::Document material;
            std::string reason = "a material must be a JSON object";
            const bool adding = list[0] == 'a';
            if (object.IsObject()
                && (adding ? add(object, session, material, reason) : update(object, session, material, reason))) {
                // The deep copy is needed because the material's own allocator is destroyed at the
                // end of this pass.
                savedList.PushBack(Value(material, allocator), allocator);
                ++saved;
            } else {
                Value message(rapidjson::kObjectType);
                setTextMember(message, "reason", reason, allocator);
                messages.PushBack(message, allocator);
            }
        }
        data.AddMember(Value(list, allocator), savedList, allocator);
    }
    // The reply has the success form even when every material was refused, so a client must read
    // the count and messages. One good add and one refused update give a count of 1 and one
    // message.
    data.AddMember("successCount", saved, allocator);
    data.AddMember("listMessage", messages, allocator);
    return successReply(data);
}

// Code and revision together identify a material, so an existing code is accepted with a new
// revision. An omitted revision counts as the first one before the duplicate check.
bool MaterialRoutes::add(const Value& submitted, const Session& session, rapidjson::Document& saved,
                         std::string& reason)
{
    const std::string code = textMember(submitted, "code");
    std::string revision = textMember(submitted, "revision");
    if (revision.empty())
        revision = kFirstRevision;
    if (code.empty() || textMember(submitted, "name").empty()) {
        reason = "a new material needs a code and a name";
        return false;
    }
    if (m_store.byCode(Kind::Materials, code, revision)) {
        reason = "material " + code + " " + revision + " exists already";
        return false;
    }
    rapidjson::Document material(rapidjson::kObjectType);
    Allocator& allocator = material.GetAllocator();
    // Client members go in first, so the values set below win over them, such as the defaulted
    // revision and the class name.
    copySubmitted(submitted, material, allocator);
    setTextMember(material, "id", newId(), allocator);
    setTextMember(material, "revision", revision, allocator);
    setTextMember(material, "creator", session.userId, allocator);
    RecordStore::setHolder(material, Kind::Materials, {}, {}, allocator);
    applyClass(textMember(submitted, "partclassid"), material, allocator);
    // The id is taken out now because the next call moves the document away.
    const std::string id = textMember(material, "id");
    m_store.add(Kind::Materials, std::move(material), writerOf(session));
    // Reading the material back makes the reply show it as the store now holds it.
    saved = std::move(*m_store.byId(Kind::Materials, id));
    return true;
}

bool MaterialRoutes::update(const Value& submitted, const Session& session, rapidjson::Document& saved,
                            std::string& reason)
{
    const std::string id = textMember(submitted, "id");
    // This reason stands if the store finds no material and so does not run the callback, which
    // replaces it for its own refusals.
    reason = "no such material";
    const RecordStore::Writer writer = writerOf(session);
    const bool updated = m_store.update(Kind::Materials, id, &writer, [&](Value& material, Allocator& allocator) {
        // The submission must repeat both values as stored, so an update cannot change a code or
        // revision.
        if (textMember(submitted, "code") != textMember(material, "code")
            || textMember(submitted, "revision") != textMember(material, "revision")) {
            reason = "the code and revision do not match material " + id;
            return false;
        }
        // Both refusals come before the first change, so returning false leaves the material's
        // members as they were.
        if (RecordStore::heldByOther(material, Kind::Materials, session.userId)) {
            reason = "locked by " + textMember(material, "lockedby_userName");
            return false;
        }
        copySubmitted(submitted, material, allocator);
        // The class name follows a changed class id, replacing any name the client sent. The
        // lifecycle template and state stay as they were, since copySubmitted skips them.
        if (const Value* materialClassNode = materialClass(m_fixtures, textMember(material, "partclassid")))
            setTextMember(material, "partclassid_name", textMember(*materialClassNode, "name"), allocator);
        return true;
    });
    if (updated)
        saved = std::move(*m_store.byId(Kind::Materials, id));
    return updated;
}

} // namespace kelto::plmsim
