#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelto::plmsim {

// What the server does wrong on one path, as a test scripted it.
struct Fault {
    int delayMs = 0;                 // wait before answering
    int status = 0;                  // HTTP status instead of 200 (0: unchanged)
    std::optional<std::string> body; // reply body instead of the handler's
    bool closeConnection = false;    // drop the connection in the middle of the reply
    std::vector<int> pendingCodes;   // a job started here answers these codes first, in order
    bool pendingForever = false;     // ... and repeats the last one for ever
    int remaining = -1;              // requests still affected (-1: all)
};

// Faults by request path, set and cleared at run time by tests.
class FaultScript {
public:
    // Reads {"path": "/...", "delayMs", "status", "body", "close", "pendingCodes",
    // "pendingForever", "times"} and replaces the fault of that path. A path
    // ending in "*" covers every path that begins with what precedes the "*"
    // and has no fault of its own.
    bool set(const std::string& json, std::string& error);
    void clear();
    // The fault that applies to this request of `path`, counting it down.
    std::optional<Fault> take(const std::string& path);
    // Waits out the fault's delay; false when the server stops meanwhile.
    bool delay(const Fault& fault);
    // Ends every delay, now and later: the server is stopping.
    void stop();

private:
    std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
};

} // namespace kelto::plmsim
