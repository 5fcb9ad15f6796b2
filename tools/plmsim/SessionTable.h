#pragma once
#include <rapidjson/document.h>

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

    // The open sessions for the saved state, so that users stay logged in
    // across a restart: [{"userId", "userName", "token", "wbat", "tenantId"}].
    rapidjson::Value savedState(rapidjson::Document::AllocatorType& allocator) const;
    // Replaces every session with those of a saved state; false, with the
    // reason and nothing changed, when the state is not of that form.
    bool restoreState(const rapidjson::Value& state, std::string& error);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Session> m_sessions;
};

} // namespace kelto::plmsim
