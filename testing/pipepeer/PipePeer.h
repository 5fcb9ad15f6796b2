#pragma once
#include "shared/pipe/CDraxelPipe.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <chrono>
#include <map>
#include <ostream>
#include <string>

// Plays a CAD plug-in from a script (PipePeerScript) against the client whose
// process id names the plant pipe. Progress goes to `log` one line per step,
// the frames it reads to `record` (when given), flushed at once so that a
// test can follow.
class PipePeer {
public:
    PipePeer(std::string clientPid, std::string ownPid, std::ostream& log, std::ostream* record = nullptr);

    // Runs every step; false with the failing line and reason in `error`.
    bool run(const PipePeerScript& script, std::string& error);

    // Opens `pipe` under `name` as a client, trying up to `tries` times
    // `interval` apart, as the plug-ins do while the client starts up.
    static bool openWithRetries(CDraxelPipe& pipe, const std::string& name, int tries,
                                std::chrono::milliseconds interval, std::string& error);

private:
    bool runStep(const PipePeerStep& step, std::string& reason);
    bool connectToClient(std::string& reason);
    bool registerWithClient(const PipePeerStep& step, std::string& reason);
    bool serve(std::string& reason);
    bool expect(const PipePeerStep& step, std::string& reason);
    bool waitClosed();
    bool readFrame(int& code, std::string& text, std::string& reason);

    std::string m_clientPid;
    std::string m_ownPid;
    std::ostream& m_log;
    std::ostream* m_record;
    int m_tries = 30;
    std::chrono::milliseconds m_interval{300};
    std::map<int, std::string> m_answers;
    bool m_linked = false;
    CDraxelPipe m_plantPipe;
    CDraxelPipe m_cadPipe;
};
