#pragma once
#include "testing/pipepeer/PipePeerEnd.h"

#include <chrono>
#include <map>
#include <string>

// Plays a CAD plug-in from a script (PipePeerScript) against the client whose
// process id names the plant pipe.
class PipePeer : public PipePeerEnd {
public:
    PipePeer(std::string clientPid, std::string ownPid, std::ostream& log, std::ostream* record = nullptr);

    // Opens `pipe` under `name` as a client, trying up to `tries` times
    // `interval` apart, as the plug-ins do while the client starts up.
    static bool openWithRetries(CDraxelPipe& pipe, const std::string& name, int tries,
                                std::chrono::milliseconds interval, std::string& error);

private:
    bool plays(PipePeerStep::Kind kind) const override;
    bool runRoleStep(const PipePeerStep& step, std::string& reason) override;
    bool connectToClient(std::string& reason);
    bool registerWithClient(const PipePeerStep& step, std::string& reason);
    bool serve(std::string& reason);

    std::string m_clientPid;
    std::string m_ownPid;
    int m_tries = 30;
    std::chrono::milliseconds m_interval{300};
    std::map<int, std::string> m_answers;
};
