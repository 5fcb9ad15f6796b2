#pragma once
#include "tools/plmsim/BomTrees.h"
#include "tools/plmsim/BusinessLocks.h"
#include "tools/plmsim/DocumentRoutes.h"
#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/Exchange.h"
#include "tools/plmsim/FaultScript.h"
#include "tools/plmsim/HeaderGate.h"
#include "tools/plmsim/JobTable.h"
#include "tools/plmsim/MaterialRoutes.h"
#include "tools/plmsim/RecordStore.h"
#include "tools/plmsim/RelationRoutes.h"
#include "tools/plmsim/RequestLog.h"
#include "tools/plmsim/SessionTable.h"
#include "tools/plmsim/StateFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace kelto::plmsim {

class FixtureStore;

// The local PLM server: HTTPS (or, behind an explicit switch, plain HTTP) on
// one address, the PLM routes over the fixtures and the record store, the
// session and job tables, and the test hooks (per-path faults, the request
// log and control over the stored records).
class PlmServer {
public:
    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        std::string certificateFile;
        std::string keyFile;
        bool plainHttp = false;
        bool testControl = false;  // serve the fault and request-log routes
    };
    enum class Access { Open, StandardHeaders };
    using Handler = std::function<void(Exchange&)>;

    PlmServer(const FixtureStore& fixtures, Settings settings);
    ~PlmServer();
    PlmServer(const PlmServer&) = delete;
    PlmServer& operator=(const PlmServer&) = delete;

    // Opens the listening socket; afterwards port() and baseUrl() are known.
    bool bind(std::string& error);
    int port() const { return m_port; }
    std::string baseUrl() const;
    // The file storage served beside the routes, as the storage configuration
    // names it: host and port, which the transfer library reaches over HTTPS,
    // or the whole address when the server speaks plain HTTP.
    std::string storageAddress() const;
    // Serves until stop() is called from another thread.
    bool run();
    void stop();

    // Adds a route. Every request is logged and meets its path's scripted fault
    // first; StandardHeaders routes then refuse requests without a valid session.
    void route(const std::string& method, const std::string& path, Access access, Handler handler);

    SessionTable& sessions() { return m_sessions; }
    const HeaderGate& gate() const { return m_gate; }
    JobTable& jobs() { return m_jobs; }
    // For services with routes of their own (file storage), added after bind().
    httplib::Server& http() { return *m_http; }
    FaultScript& faults() { return m_faults; }
    // What the server keeps across a restart.
    StateFile::Parts state() { return {m_records, m_ebomLinks, m_relations, m_sessions}; }

private:
    void serve(const httplib::Request& request, httplib::Response& response, Access access,
               const Handler& handler);
    bool applyFault(const Fault& fault, httplib::Response& response);
    void addTestControlRoutes();

    const FixtureStore& m_fixtures;
    Settings m_settings;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
    SessionTable m_sessions;
    HeaderGate m_gate{m_sessions};
    JobTable m_jobs;
    FaultScript m_faults;
    RequestLog m_log;
    RecordStore m_records;
    BusinessLocks m_locks{m_records};
    MaterialRoutes m_materials;
    DocumentRoutes m_documents;
    RelationRoutes m_relations;
    EbomLinks m_ebomLinks;
    BomTrees m_trees;
};

} // namespace kelto::plmsim
