/*
 * Lets a test edit a record or take its lock in the name of a chosen user, and read back the
 * stored records. The handlers sit directly on the httplib server and ask for no session; the
 * acting user comes from the request body. Edit and lock share one course: parse the body, let
 * targetOf() resolve kind and user, then hand over to the store or the locks. Refusals carry the
 * same code as HTTP status and in the JSON body.
 */
#include "tools/plmsim/RecordControlRoutes.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/BusinessLocks.h"
#include "tools/plmsim/RecordStore.h"

#include <httplib.h>

#include <optional>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Kind = RecordStore::Kind;

// The match is exact, so "Materials" or a missing kind gives nullopt, which the callers turn into
// a 400.
std::optional<Kind> kindNamed(const std::string& name)
{
    if (name == "materials")
        return Kind::Materials;
    if (name == "documents")
        return Kind::Documents;
    return std::nullopt;
}

void answer(httplib::Response& response, int status, const std::string& message)
{
    response.status = status;
    response.set_content(codeReply(status, message), kJsonContentType);
}

// What every control request names: the kind, the record and the acting user.
struct Target {
    Kind kind;
    std::string id;
    RecordStore::Writer user;
};

// Overwrites `error` only when the kind or the user is wrong, so the caller's general text about
// the body stays in place for a body that does not parse. The id is not checked here; an unknown
// one shows up later as a 404.
std::optional<Target> targetOf(const Value& request, const FixtureStore& fixtures, std::string& error)
{
    const std::optional<Kind> kind = kindNamed(textMember(request, "kind"));
    const Value* user = fixtures.findUser(textMember(request, "user"));
    if (!kind || !user) {
        error = "\"kind\" must be \"materials\" or \"documents\" and \"user\" a known user";
        return std::nullopt;
    }
    // The writer's id and name are taken from the fixture user that was found, not from the
    // request.
    return Target{*kind, textMember(request, "id"), {textMember(*user, "userId"), textMember(*user, "name")}};
}

void editRecord(const httplib::Request& request, httplib::Response& response, const FixtureStore& fixtures,
                RecordStore& store)
{
    rapidjson::Document body;
    std::string error = "the body must be {\"kind\", \"id\", \"user\", \"fields\": {name: text}}";
    const std::optional<Target> target = parseJson(request.body, body) ? targetOf(body, fixtures, error) : std::nullopt;
    const Value* fields = memberOf(body, "fields");
    // A valid target without a "fields" object also ends here, with the general text about the
    // body still in `error`.
    if (!target || !fields || !fields->IsObject())
        return answer(response, 400, error);
    // `fields` points into `body`, which must therefore stay alive until update() has run the
    // callback.
    const bool edited = store.update(target->kind, target->id, &target->user, [fields](Value& record, auto& allocator) {
        for (const auto& field : fields->GetObject()) {
            // Values that are not strings are skipped without an error: {"name": "Bolt", "weight":
            // 5} changes the name alone.
            if (field.value.IsString())
                setTextMember(record, field.name.GetString(), field.value.GetString(), allocator);
        }
        return true;
    });
    edited ? answer(response, 200, "record edited") : answer(response, 404, "no such record");
}

void lockRecord(const httplib::Request& request, httplib::Response& response, const FixtureStore& fixtures,
                BusinessLocks& locks)
{
    rapidjson::Document body;
    std::string error = "the body must be {\"kind\", \"id\", \"user\"}";
    const std::optional<Target> target = parseJson(request.body, body) ? targetOf(body, fixtures, error) : std::nullopt;
    if (!target)
        return answer(response, 400, error);
    // The lock moves without asking its present holder; a false result is reported as a missing
    // record.
    locks.handTo(target->kind, target->id, target->user) ? answer(response, 200, "record locked")
                                                         : answer(response, 404, "no such record");
}

} // namespace

// The handlers keep references to the fixtures, the store and the locks, which must outlive the
// server's last request.
void addRecordControlRoutes(httplib::Server& http, const FixtureStore& fixtures, RecordStore& store,
                            BusinessLocks& locks)
{
    http.Post("/plmsim/records/edit", [&fixtures, &store](const httplib::Request& request, httplib::Response& response) {
        editRecord(request, response, fixtures, store);
    });
    http.Post("/plmsim/records/lock",
              [&fixtures, &locks](const httplib::Request& request, httplib::Response& response) {
                  lockRecord(request, response, fixtures, locks);
              });
    http.Get("/plmsim/records", [&store](const httplib::Request& request, httplib::Response& response) {
        const std::optional<Kind> kind = kindNamed(request.get_param_value("kind"));
        if (!kind)
            return answer(response, 400, "\"kind\" must be \"materials\" or \"documents\"");
        // No status is set here; httplib sends 200 when a handler leaves it open.
        response.set_content(store.allJson(*kind), kJsonContentType);
    });
}

} // namespace kelto::plmsim
