#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelto::plmsim {

// Server jobs by session id. A job answers its pending codes first (as a
// fault script asked) and then its final reply, after which it is gone.
// Jobs of one service are polled only through that service's poll path.
class JobTable {
public:
    // Registers the job and returns the reply to its start request.
    std::string start(const std::string& service, const std::string& sessionId, std::string finalReply,
                      const std::vector<int>& pendingCodes, bool pendingForever);
    // The next reply of a job, or nothing when the service has no such job.
    std::optional<std::string> poll(const std::string& service, const std::string& sessionId);

private:
    struct Job {
        std::string service;
        std::string finalReply;
        std::deque<int> pendingCodes;
        bool pendingForever = false;
    };
    std::string nextReply(std::map<std::string, Job>::iterator job);

    std::mutex m_mutex;
    std::map<std::string, Job> m_jobs;
};

} // namespace kelto::plmsim
