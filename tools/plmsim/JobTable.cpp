/*
 * Holds running jobs under one mutex and hands out their replies one by one: the start request
 * takes the first and each poll the next. With pending codes 201 and 202, the start answers 201,
 * the first poll 202, the second poll the final reply, and a third finds no job.
 */
#include "tools/plmsim/JobTable.h"

#include "tools/plmsim/Envelope.h"

namespace kelto::plmsim {

std::string JobTable::start(const std::string& service, const std::string& sessionId, std::string finalReply,
                            const std::vector<int>& pendingCodes, bool pendingForever)
{
    std::lock_guard lock(m_mutex);
    Job job{service, std::move(finalReply), {pendingCodes.begin(), pendingCodes.end()}, pendingForever};
    // A second start with the same session id replaces the earlier job, even one of another
    // service.
    const auto [entry, added] = m_jobs.insert_or_assign(sessionId, std::move(job));
    return nextReply(entry);
}

std::optional<std::string> JobTable::poll(const std::string& service, const std::string& sessionId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_jobs.find(sessionId);
    if (found == m_jobs.end() || found->second.service != service)
        return std::nullopt;
    return nextReply(found);
}

// The caller must hold m_mutex. The job may be erased here, so its iterator must not be used
// afterwards.
std::string JobTable::nextReply(std::map<std::string, Job>::iterator job)
{
    std::deque<int>& codes = job->second.pendingCodes;
    if (codes.empty()) {
        std::string reply = std::move(job->second.finalReply);
        m_jobs.erase(job);
        return reply;
    }
    const int code = codes.front();
    // With pendingForever the last code stays queued: 201 and 202 answer 201, 202, 202 and so on.
    // An empty list still finishes at once.
    if (codes.size() > 1 || !job->second.pendingForever)
        codes.pop_front();
    return codeReply(code, "the job is still running");
}

} // namespace kelto::plmsim
