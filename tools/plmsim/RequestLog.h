#pragma once
#include <httplib.h>

#include <deque>
#include <mutex>
#include <string>

namespace kelto::plmsim {

// The requests the server received, kept in memory for tests to inspect
// (method, path, query, headers, body). Passwords in bodies are masked, and so
// are the tokens of headers and queries; the log never leaves the process
// except through the test-control route.
class RequestLog {
public:
    void add(const httplib::Request& request);
    // How a token shows in the log: "***" and the first hex digits of its
    // SHA-256, enough for a test to tell which token was sent. Empty stays
    // empty.
    static std::string masked(const std::string& token);
    // A JSON array of the entries, oldest first.
    std::string toJson() const;
    void clear();

private:
    static constexpr size_t kMaximumEntries = 10000;

    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries;  // each a JSON object
};

} // namespace kelto::plmsim
