#pragma once
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"

#include <string>

namespace kelto::plmsim {

// A plmsim process for one test: started on a free loopback port with the
// test-control routes, from the build tree's runtime set-up, and stopped with
// the object. Its data folder is a temporary copy of the runtime one and its
// file storage a temporary folder, both its own, kept across restarts of the
// same object and removed with it, so tests running in parallel never see
// each other's objects or saved state. The control calls verify the server's
// certificate like any client.
class PlmSimProcess {
public:
    enum class Certificate { Trusted, Untrusted };
    enum class Transport { Https, PlainHttp };

    bool start(Certificate certificate = Certificate::Trusted, Transport transport = Transport::Https);
    // Stops the server (SIGTERM: it saves its state into its data folder) and
    // starts it again on the same port, from what it saved; false when it did
    // not end cleanly or did not come back.
    bool restart();
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const;
    std::string output();
    // The folder of this server's stored objects.
    const std::string& storageDir() const { return m_storage.path(); }
    // This server's copy of the data folder (where it saves its state).
    const std::string& dataDir() const { return m_data.path(); }

    // Test control: scripts a fault ({"path": ..., ...}), clears the faults,
    // reads and clears the request log (a JSON array).
    bool setFault(const std::string& json);
    bool clearFaults();
    std::string requests();
    bool clearRequests();
    // Test control over the stored records of a kind ("materials" or
    // "documents"): writes fields as `user` would (the record's "pubts" and
    // modifier fields move), hands the record's lock to `user`, and lists
    // every stored record (a JSON array).
    bool editRecord(const std::string& kind, const std::string& id, const std::string& user,
                    const std::string& fieldsJson);
    bool lockRecord(const std::string& kind, const std::string& id, const std::string& user);
    std::string records(const std::string& kind);
    // Every stored EBOM link (a JSON array).
    std::string ebomLinks();
    // Every stored document with its files ({"documents": [...]}).
    std::string documents();
    // Every material–document relation ([{"materialId", "documentId"}]).
    std::string relations();

    static std::string runtimeDir();
    static std::string credentialsDir();
    static std::string caFile();
    // How the request log shows a token or other secret header or query
    // value, so that a test can tell which value was sent without the log
    // holding it.
    static std::string loggedSecret(const std::string& value);

private:
    bool launch(int port);
    // Copies the runtime data folder once, without objects or a saved state.
    bool copyDataFolder();
    // Sends a control request; returns the HTTP status (0 when no reply) and the body.
    int control(const std::string& method, const std::string& path, const std::string& body,
                std::string* reply = nullptr);

    kelto::testing::HelperProcess m_process;
    kelto::testing::TempDir m_storage;
    kelto::testing::TempDir m_data;
    bool m_dataCopied = false;
    Certificate m_certificate = Certificate::Trusted;
    Transport m_transport = Transport::Https;
    int m_port = 0;
};

} // namespace kelto::plmsim
