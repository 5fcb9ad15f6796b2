/*
 * Registers a start route and a poll route for each of two services, all working on the one
 * JobTable that the server holds. A start request brings a session id, and a later poll must
 * repeat that id on the same service's path. Whether a reply is a pending code or the final result
 * is decided in the table, while the handlers here check the bodies and pass the text on. The tree
 * reply is rendered once at registration, so a request merely hands out ready text.
 */
#include "tools/plmsim/JobRoutes.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"

namespace kelto::plmsim {
namespace {

struct JobService {
    const char* name;      // "psdm" or "gds"
    const char* pollPath;  // where its jobs are polled
    const char* treePath;  // its classification-tree job
};

constexpr JobService kServices[] = {
    {"psdm", "/psdm-be/inter/poll", "/psdm-be/inter/loadMatClassifyTree"},
    {"gds", "/gds-be/inter/getDataBySessionId", "/gds-be/inter/loadDocClassifyTree"},
};

} // namespace

void startJob(Exchange& exchange, JobTable& jobs, const std::string& service, const std::string& finalReply)
{
    rapidjson::Document body;
    if (!parseJson(exchange.request.body, body) || !body.IsObject()) {
        exchange.reply(codeReply(400, "the body must be a JSON object"));
        return;
    }
    const std::string sessionId = textMember(body, "sessionId");
    const rapidjson::Value* isSyn = memberOf(body, "isSyn");
    if (sessionId.empty() || !isSyn || !isSyn->IsBool()) {
        exchange.reply(codeReply(400, "a job needs \"sessionId\" and \"isSyn\""));
        return;
    }
    // A synchronous start leaves the table untouched, so scripted pending codes do not apply to it
    // and there is nothing new to poll afterwards.
    if (isSyn->GetBool()) {
        exchange.reply(finalReply);
        return;
    }
    // Without pending codes the table returns the final reply right here and drops the job, so a
    // later poll with this id gets the 404.
    exchange.reply(jobs.start(service, sessionId, finalReply, exchange.fault.pendingCodes,
                              exchange.fault.pendingForever));
}

namespace {

void pollJob(Exchange& exchange, JobTable& jobs, const std::string& service)
{
    rapidjson::Document body;
    // An unparsable body becomes an empty session id. startJob refuses empty ids, so such a poll
    // ends in the 404 below.
    const std::string sessionId = parseJson(exchange.request.body, body) ? textMember(body, "sessionId") : "";
    const std::optional<std::string> reply = jobs.poll(service, sessionId);
    exchange.reply(reply ? *reply : codeReply(404, "no job with this session id"));
}

} // namespace

void addJobRoutes(PlmServer& server, const FixtureStore& fixtures)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    JobTable& jobs = server.jobs();
    for (const JobService& service : kServices) {
        const std::string name = service.name;
        const rapidjson::Value* tree = fixtures.classifyTree(name);
        // A service without a tree fixture answers with an empty object instead of failing.
        const rapidjson::Value noTree(rapidjson::kObjectType);
        const std::string treeReply = successReply(tree ? *tree : noTree);
        // The handler runs long after this loop has ended, so the name and reply are captured by
        // value.
        server.route("POST", service.treePath, access, [&jobs, name, treeReply](Exchange& exchange) {
            startJob(exchange, jobs, name, treeReply);
        });
        server.route("POST", service.pollPath, access, [&jobs, name](Exchange& exchange) {
            pollJob(exchange, jobs, name);
        });
    }
}

} // namespace kelto::plmsim
