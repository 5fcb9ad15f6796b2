/*
 * Answers the configuration requests of a tenant from the fixtures, which the handlers only read.
 * addTenantConfigRoutes() binds each path to one handler function. The POST handlers that look at
 * the body start with readBody(), pick what was asked for and send exactly one reply. Where a
 * reply differs from the fixture, the handler changes a copy.
 */
#include "tools/plmsim/TenantConfigRoutes.h"

#include "tools/plmsim/ConfigCipher.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"

#include <sstream>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;

// On false the error reply has already been given, so the caller must return without replying
// again.
bool readBody(Exchange& exchange, rapidjson::Document& body)
{
    if (parseJson(exchange.request.body, body) && body.IsObject())
        return true;
    exchange.reply(codeReply(400, "the body must be a JSON object"));
    return false;
}

// The answer is an array holding a single object that maps each granted code to its permission
// entry. Codes that are not strings or have no entry are left out, so a caller sees a refusal as a
// missing member, not as an error.
void servicePermissions(Exchange& exchange, const FixtureStore& fixtures)
{
    rapidjson::Document body;
    if (!readBody(exchange, body))
        return;
    const rapidjson::Value* codes = memberOf(body, "data");
    if (!codes || !codes->IsArray()) {
        exchange.reply(codeReply(400, "\"data\" must be an array of service codes"));
        return;
    }
    rapidjson::Document data(rapidjson::kArrayType);
    auto& allocator = data.GetAllocator();
    Value granted(rapidjson::kObjectType);
    for (const rapidjson::Value& code : codes->GetArray()) {
        const rapidjson::Value* service = code.IsString() ? memberOf(fixtures.permissions(), code.GetString()) : nullptr;
        if (service)
            granted.AddMember(Value(code, allocator), Value(*service, allocator), allocator);
    }
    data.PushBack(granted, allocator);
    exchange.reply(successReply(data));
}

// Looks up the rules under the body's "key" and picks from them the templates listed in "useIds".
// An unknown key or id is no error; it only makes the resulting object smaller, down to an empty
// one.
void lifecycleRules(Exchange& exchange, const FixtureStore& fixtures)
{
    rapidjson::Document body;
    if (!readBody(exchange, body))
        return;
    const rapidjson::Value* rules = fixtures.lifecycleRules(textMember(body, "key"));
    rapidjson::Document data(rapidjson::kObjectType);
    std::istringstream ids(textMember(body, "useIds"));
    for (std::string id; std::getline(ids, id, ',');) {
        const rapidjson::Value* templateRules = rules ? memberOf(*rules, id.c_str()) : nullptr;
        // AddMember does not look for an existing name, so this test keeps an id given twice, as
        // in "a,b,a", from appearing twice in the reply.
        if (templateRules && !data.HasMember(id.c_str())) {
            data.AddMember(Value(id.c_str(), data.GetAllocator()), Value(*templateRules, data.GetAllocator()),
                           data.GetAllocator());
        }
    }
    exchange.reply(successReply(data));
}

void attributeMaps(Exchange& exchange, const FixtureStore& fixtures, const std::string& kind)
{
    rapidjson::Document body;
    if (!readBody(exchange, body))
        return;
    const rapidjson::Value* maps = fixtures.attrMaps(kind, textMember(body, "toolName"));
    // An unknown tool name gets an empty array as its data, so the reply keeps its success form.
    const Value none(rapidjson::kArrayType);
    exchange.reply(successReply(maps ? *maps : none));
}

// The parsed body serves only to check "docId"; the cipher gets the raw request text together with
// the session's wbat and tenant. Parsing and writing the body anew could change its spacing and so
// yield a different key.
void fileStorageConfig(Exchange& exchange, const FixtureStore& fixtures, const std::string& storageAddress)
{
    rapidjson::Document body;
    if (!readBody(exchange, body))
        return;
    if (textMember(body, "docId").empty()) {
        exchange.reply(codeReply(400, "\"docId\" is required"));
        return;
    }
    // The key is derived from the body exactly as it arrived.
    const ConfigCipher cipher(fixtures.saltA(), fixtures.saltB());
    // The storage is this server's own: the configuration names it.
    rapidjson::Document config;
    // The fixture is shared by all requests, so the address is set in a deep copy.
    config.CopyFrom(fixtures.fileServerConfig(), config.GetAllocator());
    setTextMember(config, "surl", storageAddress, config.GetAllocator());
    const std::string hex = cipher.encryptHex(compactJson(config), exchange.request.body, exchange.session.wbat,
                                              exchange.session.tenantId);
    rapidjson::Document data(rapidjson::kObjectType);
    data.AddMember("rpath", Value(hex.c_str(), data.GetAllocator()), data.GetAllocator());
    exchange.reply(successReply(data));
}

// The service and the "billno" parameter together select the bill, and an unknown pair gets a 404
// reply.
void billMetadata(Exchange& exchange, const FixtureStore& fixtures, const std::string& service)
{
    const rapidjson::Value* bill = fixtures.bill(service, exchange.request.get_param_value("billno"));
    if (!bill) {
        exchange.reply(codeReply(404, "no such bill"));
        return;
    }
    rapidjson::Document data;
    data.CopyFrom(*bill, data.GetAllocator());
    // The view model is sent only for the exact text "true"; a missing parameter reads as empty
    // and drops it. The removal works on the copy, so the fixture keeps its view model for later
    // requests.
    if (exchange.request.get_param_value("bIncludeViewModel") != "true")
        data.RemoveMember("viewmodel");
    exchange.reply(successReply(data));
}

} // namespace

// The handlers hold references to the server and the fixtures, so both must outlive the registered
// routes.
void addTenantConfigRoutes(PlmServer& server, const FixtureStore& fixtures)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    server.route("POST", "/base-be/inter/checkAuthedServiceCodes", access, [&](Exchange& exchange) {
        servicePermissions(exchange, fixtures);
    });
    server.route("POST", "/base-be/inter/getLcTemplatesStAuthByUseIds", access, [&](Exchange& exchange) {
        lifecycleRules(exchange, fixtures);
    });
    const std::pair<const char*, const char*> attributeMapPaths[] = {
        {"/pbs-be/inter/getEBomAttrMaps", "ebom"},
        {"/pbs-be/inter/getMatAttrMaps", "mat"},
        {"/pbs-be/inter/getDocAttrMaps", "doc"},
    };
    for (const auto& [path, kind] : attributeMapPaths) {
        // The kind is copied into the handler because the loop variable is gone by the time a
        // request arrives.
        server.route("POST", path, access, [&fixtures, kind = std::string(kind)](Exchange& exchange) {
            attributeMaps(exchange, fixtures, kind);
        });
    }
    server.route("POST", "/pbs-be/inter/getParameterConfig", access, [&](Exchange& exchange) {
        exchange.reply(successReply(fixtures.parameters()));
    });
    server.route("POST", "/gds-be/inter/checkDocClassify", access, [&](Exchange& exchange) {
        // The storage address is asked for on each request, not when the route is added.
        fileStorageConfig(exchange, fixtures, server.storageAddress());
    });
    // Registers "/psdm-be/billmeta/getbill" and "/gds-be/billmeta/getbill"; each handler keeps its
    // own copy of the service name.
    for (const std::string service : {"psdm", "gds"}) {
        server.route("GET", "/" + service + "-be/billmeta/getbill", access,
                     [&fixtures, service](Exchange& exchange) { billMetadata(exchange, fixtures, service); });
    }
}

} // namespace kelto::plmsim
