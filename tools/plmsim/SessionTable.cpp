/*
 * Keeps the logged-in sessions in a map and hands out copies, so a caller never holds a reference
 * into the table after the lock is released. open() creates a session without a tenant, and
 * chooseTenant() replaces it with one under a new token; from then on byToken() and close() know
 * only the new token. savedState() and restoreState() carry the same five fields out and back.
 */
#include "tools/plmsim/SessionTable.h"

#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Json.h"

namespace kelto::plmsim {

// Sessions the user already has are left alone, so one user can be logged in several times under
// different tokens.
Session SessionTable::open(const std::string& userId, const std::string& userName)
{
    Session session{userId, userName, randomHex(24), randomHex(16), {}};
    std::lock_guard lock(m_mutex);
    m_sessions[session.token] = session;
    return session;
}

std::optional<Session> SessionTable::byToken(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end())
        return std::nullopt;
    return found->second;
}

std::optional<Session> SessionTable::chooseTenant(const std::string& token, const std::string& tenantId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end())
        return std::nullopt;
    // The session is copied before the erase, which invalidates the iterator. Erase and insert
    // happen under one lock, so no other thread finds both tokens valid or the session gone.
    Session session = found->second;
    m_sessions.erase(found);
    session.token = randomHex(24);
    session.wbat = randomHex(16);
    session.tenantId = tenantId;
    m_sessions[session.token] = session;
    return session;
}

bool SessionTable::close(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    return m_sessions.erase(token) > 0;
}

// The allocator must belong to the document that receives the result, because the array and its
// items take their memory from it.
rapidjson::Value SessionTable::savedState(rapidjson::Document::AllocatorType& allocator) const
{
    std::lock_guard lock(m_mutex);
    rapidjson::Value sessions(rapidjson::kArrayType);
    for (const auto& [token, session] : m_sessions) {
        rapidjson::Value item(rapidjson::kObjectType);
        setTextMember(item, "userId", session.userId, allocator);
        setTextMember(item, "userName", session.userName, allocator);
        setTextMember(item, "token", session.token, allocator);
        setTextMember(item, "wbat", session.wbat, allocator);
        setTextMember(item, "tenantId", session.tenantId, allocator);
        sessions.PushBack(item, allocator);
    }
    return sessions;
}

bool SessionTable::restoreState(const rapidjson::Value& state, std::string& error)
{
    if (!state.IsArray()) {
        error = "the sessions must be an array";
        return false;
    }
    // The sessions are gathered in a separate map and swapped in only after the last one has
    // passed, so a bad entry leaves the table untouched. If a token occurs twice, the later entry
    // wins.
    std::map<std::string, Session> restored;
    for (const rapidjson::Value& item : state.GetArray()) {
        Session session{textMember(item, "userId"), textMember(item, "userName"), textMember(item, "token"),
                        textMember(item, "wbat"), textMember(item, "tenantId")};
        if (session.userId.empty() || session.token.empty() || session.wbat.empty()) {
            error = "a session lacks its \"userId\", \"token\" or \"wbat\"";
            return false;
        }
        restored[session.token] = session;
    }
    std::lock_guard lock(m_mutex);
    m_sessions = std::move(restored);
    return true;
}

} // namespace kelto::plmsim
