#pragma once
#include "testing/HelperProcess.h"
#include "testing/HostRun.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"
#include "testing/pipepeer/ClientStandIn.h"

#include <string>
#include <vector>

namespace draftlink::test {

// One frame the client stand-in read from the plug-in.
struct ReadFrame {
    int code = 0;
    std::string text;
};

// acadhost with Draftlink loaded, driven one script line at a time (each
// line is waited for until the host has run it), in a temporary
// installation whose client "bin/Vellumhub" is pipepeer in the client role.
class DraftlinkSession {
public:
    DraftlinkSession();
    ~DraftlinkSession();

    // Installs the client stand-in with its script and names the
    // installation in the registry.
    void installClient(const std::string& peerScript);
    void setInstallDir(const std::string& folder);
    // Copies a committed drawing into the session's folder; its full path.
    std::string drawing(const std::string& fixture, const std::string& relative) const;

    bool start();
    // Runs one line of acadhost's script; whether it worked.
    bool run(const std::string& line);
    // Ends the host ("quit") and reads its transcript.
    bool finish();

    const kelto::testing::HostRun& host() const { return m_run; }
    qint64 hostPid() const { return m_hostPid; }
    ClientStandIn& client() { return m_client; }
    // What the client stand-in read, in order.
    std::vector<ReadFrame> frames() const;
    // The texts the module printed, in order.
    std::vector<std::string> printed() const;
    const kelto::testing::TempDir& dir() const { return m_dir; }

private:
    kelto::testing::TempDir m_dir;
    kelto::testing::ScopedEnvironment m_environment;
    ClientStandIn m_client;
    kelto::testing::HelperProcess m_process;
    kelto::testing::HostRun m_run;
    qint64 m_hostPid = 0;
    int m_lines = 0;
};

} // namespace draftlink::test
