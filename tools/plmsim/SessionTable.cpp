#include "tools/plmsim/SessionTable.h"

#include "tools/plmsim/Digest.h"

namespace kelto::plmsim {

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

} // namespace kelto::plmsim
