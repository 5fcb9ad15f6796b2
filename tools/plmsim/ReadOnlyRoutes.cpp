/*
 * Binds the read-only paths to functions that compute a reply text from the request. Two wrappers
 * do the registering: answer() sends the text at once, answerJob() hands it to a job that the
 * client polls; both go through PlmServer::route() with the session check on. Record and reference
 * replies come from one RecordReplies, copied into the handlers, while links, trees and the job
 * table are held by reference and must outlive them. Replies are computed per request, so they
 * follow changes in the record store.
 */
#include "tools/plmsim/ReadOnlyRoutes.h"

#include "tools/plmsim/BomTrees.h"
#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/JobRoutes.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/RecordReplies.h"

#include <functional>

namespace kelto::plmsim {
namespace {

using Records = RecordReplies::Records;
using ReplyOf = std::function<std::string(const httplib::Request& request)>;

// httplib gives an empty string for a parameter that was not sent, so a missing one and an empty
// one look the same to the callers.
std::string query(const httplib::Request& request, const char* name)
{
    return request.get_param_value(name);
}

// A body that does not parse gives an empty string, not a refusal; the caller goes on to its
// lookup and its own fallback.
std::string bodyText(const httplib::Request& request, const char* name)
{
    rapidjson::Document body;
    return parseJson(request.body, body) ? textMember(body, name) : std::string();
}

// `replyOf` yields just the reply text and sees just the request, so the functions passed here can
// neither use the session nor set a status.
void answer(PlmServer& server, const char* method, const std::string& path, ReplyOf replyOf)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    server.route(method, path, access, [replyOf = std::move(replyOf)](Exchange& exchange) {
        exchange.reply(replyOf(exchange.request));
    });
}

// A polled job of a service ("psdm" or "gds") whose result is made at its start.
void answerJob(PlmServer& server, const char* service, const std::string& path, ReplyOf replyOf)
{
    constexpr auto access = PlmServer::Access::StandardHeaders;
    JobTable& jobs = server.jobs();
    // The reply is computed in the request that starts the job, so later polls show the records as
    // they were then, even if one is edited in between. `service` is kept as a bare pointer and
    // must outlive the route; the callers pass string literals.
    server.route("POST", path, access, [&jobs, service, replyOf = std::move(replyOf)](Exchange& exchange) {
        startJob(exchange, jobs, service, replyOf(exchange.request));
    });
}

// The handlers copy `replies` because the original is a local of addReadOnlyRoutes() and is gone
// once the routes are registered. A copy has its own class paths but refers to the same catalog
// and store.
void addRecordRoutes(PlmServer& server, const RecordReplies& replies)
{
    answer(server, "GET", "/psdm-be/inter/getMatDetailByCode", [replies](const httplib::Request& request) {
        return replies.detail(Records::Materials, query(request, "matCode"), query(request, "matVer"));
    });
    answer(server, "GET", "/gds-be/inter/getDocDetailByCode", [replies](const httplib::Request& request) {
        return replies.detail(Records::Documents, query(request, "docCode"), query(request, "docVer"));
    });
    answer(server, "POST", "/psdm-be/inter/getMatsDetail", [replies](const httplib::Request& request) {
        return replies.detailList(Records::Materials, request.body);
    });
    answer(server, "POST", "/gds-be/inter/getDocsDetail", [replies](const httplib::Request& request) {
        return replies.detailList(Records::Documents, request.body);
    });
    answerJob(server, "psdm", "/psdm-be/inter/getPageMatsByClassify", [replies](const httplib::Request& request) {
        return replies.classPage(Records::Materials, request.body);
    });
    // The path says "Mats" under gds as well, yet it lists documents; the service prefix alone
    // tells it from the psdm route.
    answerJob(server, "gds", "/gds-be/inter/getPageMatsByClassify", [replies](const httplib::Request& request) {
        return replies.classPage(Records::Documents, request.body);
    });
    answerJob(server, "psdm", "/psdm-be/inter/queryPageMatsByConds", [replies](const httplib::Request& request) {
        return replies.conditionPage(Records::Materials, request.body);
    });
    answerJob(server, "gds", "/gds-be/inter/queryPageDocsByConds", [replies](const httplib::Request& request) {
        return replies.conditionPage(Records::Documents, request.body);
    });
}

// Looks at the first item of "data" alone. {"data": [{"depth": 1}]} gives true; a depth of 2, the
// text "1", a missing depth or an unreadable body gives false, which sends the request on to the
// full tree.
bool asksForDirectLinks(const std::string& body)
{
    rapidjson::Document request;
    if (!parseJson(body, request) || !request.IsObject())
        return false;
    const rapidjson::Value* items = memberOf(request, "data");
    if (!items || !items->IsArray() || items->Empty() || !(*items)[0].IsObject())
        return false;
    const rapidjson::Value* depth = memberOf((*items)[0], "depth");
    return depth && depth->IsInt() && depth->GetInt() == 1;
}

void addTreeRoutes(PlmServer& server, const EbomLinks& links, const BomTrees& trees)
{
    // One path serves two kinds of reply: depth 1 lists the direct links, anything else builds the
    // material tree. Both functions get the raw body and parse it again themselves.
    answer(server, "POST", "/psdm-be/inter/getEBomList", [&links, &trees](const httplib::Request& request) {
        return asksForDirectLinks(request.body) ? links.directChildren(request.body)
                                                : trees.materialTree(request.body);
    });
    // Unlike the material tree, which is answered directly, the document tree is delivered through
    // a job.
    answerJob(server, "gds", "/gds-be/inter/getDbomTrees",
              [&trees](const httplib::Request& request) { return trees.documentTree(request.body); });
}

void addReferenceAndSearchRoutes(PlmServer& server, const RecordReplies& replies)
{
    // Fallbacks for names the catalog does not hold. An unknown reference or solution is refused
    // with 404, whereas a missing solution list is a success with an empty array, so a client sees
    // "none saved" and not an error.
    const std::string noReference = codeReply(404, "no such reference");
    const std::string noSolutions = successReply(rapidjson::Value(rapidjson::kArrayType));
    const std::string noSolution = codeReply(404, "no such search solution");
    // Registers four paths for each of the two services. The service is not part of the lookup, so
    // both prefixes give the same recorded reply for the same name. Declaring `service` as
    // std::string makes the + below join text; with the bare literals it would not compile.
    for (const std::string service : {"/psdm-be", "/gds-be"}) {
        answer(server, "GET", service + "/pub/ref/getRefMeta", [replies, noReference](const httplib::Request& request) {
            return replies.named("ref-meta", query(request, "refCode"), noReference);
        });
        answer(server, "GET", service + "/inter/getRefData", [replies, noReference](const httplib::Request& request) {
            return replies.named("ref-data", query(request, "refUrl"), noReference);
        });
        answer(server, "POST", service + "/filterDesign/getSolutionList",
               [replies, noSolutions](const httplib::Request& request) {
                   return replies.named("solutions", bodyText(request, "filterId"), noSolutions);
               });
        answer(server, "GET", service + "/inter/solutionFilters", [replies, noSolution](const httplib::Request& request) {
            return replies.named("solution-filters", query(request, "solutionId"), noSolution);
        });
    }
}

void addClassAndResultRoutes(PlmServer& server, const RecordReplies& replies)
{
    const std::string noDefaults = codeReply(404, "no defaults for new documents");
    // The request is ignored: the defaults are a single recorded reply under a fixed name.
    answer(server, "GET", "/gds-be/inter/getDocInitData", [replies, noDefaults](const httplib::Request&) {
        return replies.named("fixed", "new-document-defaults", noDefaults);
    });
    // A class without a lifecycle template is refused with 404, while one without a define list
    // below gets an empty array as a success.
    const std::string noTemplate = codeReply(404, "no lifecycle template for this class");
    answer(server, "GET", "/gds-be/inter/changeClassify", [replies, noTemplate](const httplib::Request& request) {
        return replies.named("class-lifecycles", query(request, "classifyId"), noTemplate);
    });
    const std::string noItems = successReply(rapidjson::Value(rapidjson::kArrayType));
    answer(server, "GET", "/psdm-be/inter/getDefineListByClassifyId",
           [replies, noItems](const httplib::Request& request) {
               return replies.named("define-lists", query(request, "classifyId"), noItems);
           });
}

} // namespace

void addReadOnlyRoutes(PlmServer& server, const FixtureStore& fixtures, const RecordStore& records,
                       const EbomLinks& links, const BomTrees& trees)
{
    // The class trees are read once, when the routes are added. Their order matters: psdm fills
    // `materials` and gds fills `documents`, and since both have the same type, a swap would
    // compile and look up classes in the wrong tree.
    const RecordReplies replies(fixtures.replies(), records,
                                {ClassPaths(fixtures.classifyTree("psdm")), ClassPaths(fixtures.classifyTree("gds"))});
    addRecordRoutes(server, replies);
    addTreeRoutes(server, links, trees);
    addReferenceAndSearchRoutes(server, replies);
    addClassAndResultRoutes(server, replies);
}

} // namespace kelto::plmsim
