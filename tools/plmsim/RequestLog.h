#pragma once
#include <httplib.h>

#include <deque>
#include <mutex>
#include <string>

namespace kelto::plmsim {

// The requests the server received, kept in memory for tests to inspect
// (method, path, query, headers, body). Passwords in bodies are masked; the
// log never leaves the process except through the test-control route.
class RequestLog {
public:
    void add(const httplib::Request& request);
    // A JSON array of the entries, oldest first.
    std::string toJson() const;
    void clear();

private:
    static constexpr size_t kMaximumEntries = 10000;

    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries;  // each a JSON object
};

} // namespace kelto::plmsim
