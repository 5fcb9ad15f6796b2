#pragma once
#include "testing/pipepeer/PipePeerEnd.h"

#include <chrono>
#include <string>

// Plays the client from a script (PipePeerScript): it creates the plant pipe
// named by `plantPid`, accepts the plug-in's registration, waits for its
// commands, sends it requests and ends its commands, as Vellumhub does.
class PipeClientPeer : public PipePeerEnd {
public:
    // How long `listen` waits for a plug-in, and `accept-register` for the
    // plug-in to open the cad pipe.
    static constexpr std::chrono::seconds kPlantPipeWait{60};
    static constexpr std::chrono::seconds kCadPipeWait{10};

    PipeClientPeer(std::string plantPid, std::ostream& log, std::ostream* record = nullptr);

private:
    bool plays(PipePeerStep::Kind kind) const override;
    bool runRoleStep(const PipePeerStep& step, std::string& reason) override;
    bool listen(std::string& reason);
    bool acceptRegistration(const PipePeerStep& step, std::string& reason);
    bool request(const PipePeerStep& step, std::string& reason);

    std::string m_plantPid;
};
