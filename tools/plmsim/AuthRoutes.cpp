/*
 * Answers the simulated server's requests for health, login, tenant list, tenant choice and
 * logout. Login checks the user against the fixtures and opens a session in the server's session
 * table; the two tenant requests find that session again through the header gate, and logout
 * closes it. Login and tenant choice give the same shape of reply. Each handler sends one reply,
 * returning right after a refusal, so the steps below a check can rely on it.
 */
#include "tools/plmsim/AuthRoutes.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/HeaderGate.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"

namespace kelto::plmsim {
namespace {

using rapidjson::StringRef;
using rapidjson::Value;

Value textValue(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // Copies the characters into the allocator's memory, so the value stays valid when the string
    // is gone. The length is passed along, so the text isn't cut at a zero byte.
    return Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// The reply of login and of the tenant choice: token, wbat, tenant and user.
std::string sessionReply(const Session& session, const std::string& tenantId)
{
    rapidjson::Document data(rapidjson::kObjectType);
    auto& allocator = data.GetAllocator();
    Value tokenData(rapidjson::kObjectType);
    tokenData.AddMember("access_token", textValue(session.token, allocator), allocator);
    Value kog(rapidjson::kObjectType);
    // AddMember moves its value and leaves the source null. The objects are therefore filled from
    // the inside out: a member added to tokenData after this line would not reach the reply.
    kog.AddMember("data", tokenData, allocator);
    Value tenant(rapidjson::kObjectType);
    tenant.AddMember("tenantId", textValue(tenantId, allocator), allocator);
    Value userDetail(rapidjson::kObjectType);
    userDetail.AddMember("userId", textValue(session.userId, allocator), allocator);
    Value userInfo(rapidjson::kObjectType);
    userInfo.AddMember("userDetail", userDetail, allocator);
    data.AddMember("Kog", kog, allocator);
    data.AddMember("wbat", textValue(session.wbat, allocator), allocator);
    data.AddMember("tenant", tenant, allocator);
    data.AddMember("userInfo", userInfo, allocator);
    return successReply(data);
}

void login(Exchange& exchange, const FixtureStore& fixtures, SessionTable& sessions)
{
    rapidjson::Document body;
    if (!parseJson(exchange.request.body, body) || !body.IsObject()) {
        exchange.reply(codeReply(400, "the login body must be a JSON object"));
        return;
    }
    const rapidjson::Value* user = fixtures.findUser(textMember(body, "name"));
    // An unknown user and a wrong password get the same reply, so the client can't tell them
    // apart. The null check has to stay first, as the password check dereferences the user.
    if (!user || !fixtures.passwordMatches(*user, textMember(body, "ick"))) {
        exchange.reply(codeReply(500, "wrong user name or password"));
        return;
    }
    const Session session = sessions.open(textMember(*user, "userId"), textMember(*user, "name"));
    // The first reply names the user's login tenant from the fixtures; chooseTenant later answers
    // with the tenant picked by the client.
    exchange.reply(sessionReply(session, textMember(*user, "loginTenantId")));
}

void listTenants(Exchange& exchange, const FixtureStore& fixtures, const HeaderGate& gate)
{
    std::string refusal;
    // These routes are registered as open, so the handler asks the gate itself. Without a session,
    // refusal holds the text for the 401 reply.
    const std::optional<Session> session = gate.tenantDialog(exchange.request, refusal);
    if (!session) {
        exchange.reply(codeReply(401, refusal));
        return;
    }
    const rapidjson::Value* user = fixtures.findUser(session->userName);
    // The user is taken from the session, not from the request. The userId parameter must then
    // agree with the session, and the tenantId header must name a tenant this user may use.
    if (!user || exchange.request.get_param_value("userId") != session->userId
        || !fixtures.userMayUseTenant(*user, exchange.request.get_header_value("tenantId"))) {
        exchange.reply(codeReply(403, "the user or tenant does not match the session"));
        return;
    }
    rapidjson::Document data(rapidjson::kArrayType);
    // PushBack moves what it is given, so each tenant is first copied with the reply's allocator;
    // the fixtures stay as they are for later requests.
    for (const rapidjson::Value* tenant : fixtures.tenantsOf(*user))
        data.PushBack(Value(*tenant, data.GetAllocator()), data.GetAllocator());
    exchange.reply(successReply(data));
}

void chooseTenant(Exchange& exchange, const FixtureStore& fixtures, SessionTable& sessions,
                  const HeaderGate& gate)
{
    std::string refusal;
    const std::optional<Session> session = gate.tenantDialog(exchange.request, refusal);
    if (!session) {
        exchange.reply(codeReply(401, refusal));
        return;
    }
    rapidjson::Document body;
    if (!parseJson(exchange.request.body, body) || !body.IsObject()) {
        exchange.reply(codeReply(400, "the body must be a JSON object"));
        return;
    }
    const rapidjson::Value* tenant = memberOf(body, "tenant");
    const rapidjson::Value* userPart = memberOf(body, "user");
    // A body without a tenant gives an empty id here instead of a null access; the comparisons
    // below decide on it.
    const std::string tenantId = tenant ? textMember(*tenant, "tenantId") : std::string();
    const rapidjson::Value* user = fixtures.findUser(session->userName);
    // The two pointers are tested first because later terms dereference them. The body has to
    // repeat the session's token and user name with a matching password, and its tenant must equal
    // the one in the header: tenant "A" in the body with "B" in the header is refused even if the
    // user may use both.
    const bool matches = user && userPart && textMember(body, "token") == session->token
        && textMember(*userPart, "name") == session->userName
        && fixtures.passwordMatches(*user, textMember(*userPart, "ick"))
        && tenantId == exchange.request.get_header_value("tenantId")
        && fixtures.userMayUseTenant(*user, tenantId);
    if (!matches) {
        exchange.reply(codeReply(403, "the token, user or tenant does not match the session"));
        return;
    }
    // The session may have been closed since the gate looked it up, so the result is checked again
    // before use.
    const std::optional<Session> chosen = sessions.chooseTenant(session->token, tenantId);
    if (!chosen) {
        exchange.reply(codeReply(401, "the session has ended"));
        return;
    }
    // Built from the session returned by the table, not the copy the gate gave before the change.
    exchange.reply(sessionReply(*chosen, tenantId));
}

void logout(Exchange& exchange, SessionTable& sessions)
{
    // A client can log out only the session it is using: the token in the query must be the one
    // the request itself runs under. This relies on exchange.session being set, which is why the
    // route asks for the standard headers instead of open access.
    if (exchange.request.get_param_value("accesstoken") != exchange.session.token) {
        exchange.reply(codeReply(403, "the token to log out is not the session's"));
        return;
    }
    sessions.close(exchange.session.token);
    exchange.reply(codeReply(200, "logout success"));
}

} // namespace

void addAuthRoutes(PlmServer& server, const FixtureStore& fixtures)
{
    using Access = PlmServer::Access;
    // The handlers below hold references to this table, the gate and the fixtures, not copies. The
    // fixtures must therefore live as long as the server can still call its routes.
    SessionTable& sessions = server.sessions();
    const HeaderGate& gate = server.gate();
    server.route("GET", "/base-be/inter/checkHealth", Access::Open, [](Exchange& exchange) {
        // StringRef keeps only a pointer, which is fine for a literal but would dangle with a
        // temporary string.
        exchange.reply(successReply(Value(StringRef("UP"))));
    });
    server.route("POST", "/base-be/plm/app/auth/Kog/login", Access::Open, [&](Exchange& exchange) {
        login(exchange, fixtures, sessions);
    });
    server.route("GET", "/base-be/plm/app/auth/Kog/getTenants", Access::Open, [&](Exchange& exchange) {
        listTenants(exchange, fixtures, gate);
    });
    server.route("POST", "/base-be/plm/app/auth/Kog/setTenant", Access::Open, [&](Exchange& exchange) {
        chooseTenant(exchange, fixtures, sessions, gate);
    });
    server.route("GET", "/base-be/plm/app/auth/Kog/logout", Access::StandardHeaders, [&](Exchange& exchange) {
        logout(exchange, sessions);
    });
}

} // namespace kelto::plmsim
