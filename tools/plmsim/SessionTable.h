#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kelto::plmsim {

// One logged-in user. The token and "wbat" are replaced when the user chooses
// a tenant; the old token is superseded at once.
struct Session {
    std::string userId;
    std::string userName;
    std::string token;
    std::string wbat;
    std::string tenantId;  // empty until a tenant is chosen
};

// The logged-in users, keyed by their current token. Shared by the request
// threads, so every operation takes the table's lock.
class SessionTable {
public:
    Session open(const std::string& userId, const std::string& userName);
    std::optional<Session> byToken(const std::string& token) const;
    // Moves the session of `token` to the tenant and issues a new token and wbat.
    std::optional<Session> chooseTenant(const std::string& token, const std::string& tenantId);
    bool close(const std::string& token);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Session> m_sessions;
};

} // namespace kelto::plmsim
