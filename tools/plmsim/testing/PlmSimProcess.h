#pragma once
#include "testing/HelperProcess.h"

#include <string>

namespace kelto::plmsim {

// A plmsim process for one test: started on a free loopback port with the
// test-control routes, from the build tree's runtime set-up, and stopped with
// the object. The control calls verify the server's certificate like any
// client.
class PlmSimProcess {
public:
    enum class Certificate { Trusted, Untrusted };
    enum class Transport { Https, PlainHttp };

    bool start(Certificate certificate = Certificate::Trusted, Transport transport = Transport::Https);
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const;
    std::string output();

    // Test control: scripts a fault ({"path": ..., ...}), clears the faults,
    // reads and clears the request log (a JSON array).
    bool setFault(const std::string& json);
    bool clearFaults();
    std::string requests();
    bool clearRequests();

    static std::string runtimeDir();
    static std::string credentialsDir();
    static std::string caFile();

private:
    // Sends a control request; returns the HTTP status (0 when no reply) and the body.
    int control(const std::string& method, const std::string& path, const std::string& body,
                std::string* reply = nullptr);

    kelto::testing::HelperProcess m_process;
    Certificate m_certificate = Certificate::Trusted;
    Transport m_transport = Transport::Https;
    int m_port = 0;
};

} // namespace kelto::plmsim
