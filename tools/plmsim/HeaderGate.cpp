/*
 * Admits a request by comparing its headers with the session its access token names. Both public
 * checks call tokenSession() first and then compare the headers their routes need; a failure
 * returns no session and puts the reason in `refusal`.
 */
#include "tools/plmsim/HeaderGate.h"

namespace kelto::plmsim {

std::optional<Session> HeaderGate::tokenSession(const httplib::Request& request, std::string& refusal) const
{
    const std::string token = request.get_header_value("Kog_access_token");
    // An empty token is not looked up, so a request without the header is refused like one with an
    // unknown token.
    std::optional<Session> session = token.empty() ? std::nullopt : m_sessions.byToken(token);
    if (!session) {
        refusal = "the access token is missing, unknown or no longer valid";
        return std::nullopt;
    }
    if (request.get_header_value("plx1") != token) {
        refusal = "\"plx1\" does not carry the access token";
        return std::nullopt;
    }
    return session;
}

std::optional<Session> HeaderGate::standard(const httplib::Request& request, std::string& refusal) const
{
    std::optional<Session> session = tokenSession(request, refusal);
    if (!session)
        return std::nullopt;
    // A missing header reads as empty text, so without the first test a session that has no tenant
    // yet would match a request that names none.
    if (session->tenantId.empty() || request.get_header_value("tenantId") != session->tenantId) {
        refusal = "\"tenantId\" does not name the session's tenant";
        return std::nullopt;
    }
    if (request.get_header_value("plmParam1") != session->wbat) {
        refusal = "\"plmParam1\" does not match the session";
        return std::nullopt;
    }
    return session;
}

std::optional<Session> HeaderGate::tenantDialog(const httplib::Request& request, std::string& refusal) const
{
    std::optional<Session> session = tokenSession(request, refusal);
    if (!session)
        return std::nullopt;
    // No tenant is compared, so a session that has not chosen one can pass; instead, the session's
    // value must arrive in both headers.
    if (request.get_header_value("wb_at") != session->wbat
        || request.get_header_value("plmParam1") != session->wbat) {
        refusal = "\"wb_at\" and \"plmParam1\" must match the session";
        return std::nullopt;
    }
    return session;
}

} // namespace kelto::plmsim
