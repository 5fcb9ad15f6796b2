#pragma once
#include "tools/plmsim/SessionTable.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace kelto::plmsim {

// What a real server checks in the headers of each request, so that a client
// sending the wrong header set fails here as it would there.
class HeaderGate {
public:
    explicit HeaderGate(const SessionTable& sessions) : m_sessions(sessions) {}

    // Standard headers: a current token in "Kog_access_token" and "plx1", the
    // session's tenant in "tenantId" and its wbat in "plmParam1".
    std::optional<Session> standard(const httplib::Request& request, std::string& refusal) const;
    // Tenant-dialog headers: a current token in "Kog_access_token" and "plx1"
    // and its wbat in "wb_at" and "plmParam1"; no tenant needs to be chosen.
    std::optional<Session> tenantDialog(const httplib::Request& request, std::string& refusal) const;

private:
    std::optional<Session> tokenSession(const httplib::Request& request, std::string& refusal) const;

    const SessionTable& m_sessions;
};

} // namespace kelto::plmsim
