/*
 * Runs one HTTP or HTTPS listener and leads the requests of all routes added through route() along
 * one path: log, scripted fault, session check, handler. The constructor ties the shared record
 * store, locks and links to the route groups that use them. bind() creates the listener, registers
 * the routes and opens the socket; run() then serves on the calling thread until another thread
 * calls stop(). Routes added directly to the httplib server, such as the test control ones, pass
 * none of those steps.
 */
#include "tools/plmsim/PlmServer.h"

#include "tools/plmsim/AuthRoutes.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/JobRoutes.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/ReadOnlyRoutes.h"
#include "tools/plmsim/RecordControlRoutes.h"
#include "tools/plmsim/TenantConfigRoutes.h"

#include <httplib.h>

#include <iostream>
#include <mutex>

namespace kelto::plmsim {
namespace {

// Enough workers for a full batch of the client plus a few delayed replies;
// each keep-alive connection holds one.
constexpr size_t kWorkerThreads = 64;
// Announced as the content length of a reply whose provider then sends nothing; the size is free
// as long as it is above zero.
constexpr size_t kDroppedReplyLength = 1024;

// httplib calls the logger from its worker threads, so the lock keeps lines of parallel requests
// from mixing.
void printRequest(const httplib::Request& request, const httplib::Response& response)
{
    // Path and status only: queries and headers carry tokens.
    static std::mutex outputMutex;
    std::lock_guard lock(outputMutex);
    std::cout << request.method << ' ' << request.path << ' ' << response.status << std::endl;
}

} // namespace

// Members are built in the order the header declares them, not in the order of this list. m_locks
// has its initializer in the header and is ready before the material and document routes take it;
// m_trees comes last because it takes the links and relations. The fixtures are kept by reference
// and must outlive the server.
PlmServer::PlmServer(const FixtureStore& fixtures, Settings settings)
    : m_fixtures(fixtures), m_settings(std::move(settings)), m_records(fixtures.replies()),
      m_materials(fixtures, m_records, m_locks), m_documents(fixtures, m_records, m_locks),
      m_relations(fixtures.replies(), m_records), m_ebomLinks(fixtures.replies(), m_records),
      m_trees(fixtures.lifecycle(), m_records, m_ebomLinks, m_relations)
{
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it. A thread still inside run() must have returned before the members
// go.
PlmServer::~PlmServer()
{
    stop();
}

bool PlmServer::bind(std::string& error)
{
    if (m_settings.plainHttp) {
        m_http = std::make_unique<httplib::Server>();
    } else {
        m_http = std::make_unique<httplib::SSLServer>(m_settings.certificateFile.c_str(),
                                                      m_settings.keyFile.c_str());
    }
    // A plain httplib::Server is always valid, so this test can fail only for HTTPS and the
    // message may speak of the certificate.
    if (!m_http->is_valid()) {
        error = "the certificate or its key cannot be loaded";
        return false;
    }
    // httplib takes ownership of the returned pool and deletes it when listening ends.
    m_http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_http->set_logger(&printRequest);
    // An exception that leaves a handler still gives HTTP status 200; the 500 travels as the code
    // inside the JSON body.
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 200;
        response.set_content(codeReply(500, "internal server error"), kJsonContentType);
    });
    // Routes are registered after m_http exists, since route() uses it unchecked, and before the
    // socket opens, so that no client can connect to a server without its routes.
    addAuthRoutes(*this, m_fixtures);
    addTenantConfigRoutes(*this, m_fixtures);
    addJobRoutes(*this, m_fixtures);
    addReadOnlyRoutes(*this, m_fixtures, m_records, m_ebomLinks, m_trees);
    m_materials.addRoutes(*this);
    m_documents.addRoutes(*this, m_settings.testControl);
    m_relations.addRoutes(*this);
    m_ebomLinks.addRoutes(*this);
    if (m_settings.testControl)
        addTestControlRoutes();

    // The two httplib calls report differently: one returns the chosen port or -1, the other a
    // bool. Both are brought to one form, so asking for port 8443 gives 8443 when it is free and
    // -1 when it is taken.
    m_port = m_settings.port == 0 ? m_http->bind_to_any_port(m_settings.host)
                                  : (m_http->bind_to_port(m_settings.host, m_settings.port) ? m_settings.port : -1);
    if (m_port <= 0) {
        error = "cannot listen on " + m_settings.host + ":" + std::to_string(m_settings.port);
        return false;
    }
    return true;
}

std::string PlmServer::baseUrl() const
{
    return std::string(m_settings.plainHttp ? "http" : "https") + "://" + m_settings.host + ":"
        + std::to_string(m_port);
}

std::string PlmServer::storageAddress() const
{
    const std::string base = baseUrl();
    return m_settings.plainHttp ? base : base.substr(base.find("://") + 3);
}

bool PlmServer::run()
{
    // Returns false at once when bind() has not created the listener; otherwise blocks while
    // serving.
    return m_http && m_http->listen_after_bind();
}

void PlmServer::stop()
{
    // The fault script is stopped first: run() returns only after the httplib workers finish, and
    // one of them may be waiting in m_faults.delay().
    m_faults.stop();
    if (m_http)
        m_http->stop();
}

void PlmServer::route(const std::string& method, const std::string& path, Access access, Handler handler)
{
    // The stored closure owns the handler but points back to this server. A method other than
    // "GET" is registered as POST.
    auto serveRoute = [this, access, handler = std::move(handler)](const httplib::Request& request,
                                                                   httplib::Response& response) {
        serve(request, response, access, handler);
    };
    if (method == "GET")
        m_http->Get(path, serveRoute);
    else
        m_http->Post(path, serveRoute);
}

void PlmServer::serve(const httplib::Request& request, httplib::Response& response, Access access,
                      const Handler& handler)
{
    // Logging comes before the fault, so a request that is delayed, dropped or refused still
    // appears in the log.
    m_log.add(request);
    const Fault fault = m_faults.take(request.path).value_or(Fault{});
    if (applyFault(fault, response))
        return;
    Exchange exchange{request, response, fault, {}};
    std::string refusal;
    if (access == Access::StandardHeaders) {
        // A refusal returns before the status override below, so a fault that sets only a status
        // leaves the 401 reply as it is.
        std::optional<Session> session = m_gate.standard(request, refusal);
        if (!session) {
            exchange.reply(codeReply(401, refusal));
            return;
        }
        exchange.session = *session;
    }
    handler(exchange);
    // A fault with only a status lets the handler do its full work, including changes to stored
    // records, and then replaces the HTTP status: with 502 the client gets the normal body under
    // 502.
    if (fault.status != 0)
        response.status = fault.status;
}

// Returns true when the response is complete and the handler must not run. The delay comes first
// so that it combines with the other kinds: a fault with a delay and a body waits, then sends that
// body.
bool PlmServer::applyFault(const Fault& fault, httplib::Response& response)
{
    // A delay that reports false ends the request with 503 instead of going on to the handler.
    if (fault.delayMs > 0 && !m_faults.delay(fault)) {
        response.status = 503;
        return true;
    }
    if (fault.closeConnection) {
        // A declared length that is never delivered: the client sees the
        // connection end in the middle of the reply.
        response.set_content_provider(kDroppedReplyLength, kJsonContentType,
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    }
    // A status of 0 means that the script named none, and the scripted body goes out with 200.
    if (fault.body) {
        response.status = fault.status != 0 ? fault.status : 200;
        response.set_content(*fault.body, kJsonContentType);
        return true;
    }
    return false;
}

void PlmServer::addTestControlRoutes()
{
    // Registered on m_http itself, not through route(): test control needs no session, stays out
    // of the request log and cannot be hit by the faults it sets.
    m_http->Post("/plmsim/faults", [this](const httplib::Request& request, httplib::Response& response) {
        std::string error;
        const bool accepted = m_faults.set(request.body, error);
        response.status = accepted ? 200 : 400;
        response.set_content(accepted ? codeReply(200, "fault set") : codeReply(400, error), kJsonContentType);
    });
    m_http->Delete("/plmsim/faults", [this](const httplib::Request&, httplib::Response& response) {
        m_faults.clear();
        response.set_content(codeReply(200, "faults cleared"), kJsonContentType);
    });
    m_http->Get("/plmsim/requests", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(m_log.toJson(), kJsonContentType);
    });
    m_http->Delete("/plmsim/requests", [this](const httplib::Request&, httplib::Response& response) {
        m_log.clear();
        response.set_content(codeReply(200, "request log cleared"), kJsonContentType);
    });
    m_http->Get("/plmsim/ebom-links", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(m_ebomLinks.allJson(), kJsonContentType);
    });
    m_http->Get("/plmsim/relations", [this](const httplib::Request&, httplib::Response& response) {
        // This document only lends its allocator to the values that savedState() builds, so it
        // must live until compactJson() has written them.
        rapidjson::Document relations;
        response.set_content(compactJson(m_relations.savedState(relations.GetAllocator())), kJsonContentType);
    });
    addRecordControlRoutes(*m_http, m_fixtures, m_records, m_locks);
}

} // namespace kelto::plmsim
