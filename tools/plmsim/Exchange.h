#pragma once
#include "tools/plmsim/FaultScript.h"
#include "tools/plmsim/SessionTable.h"

#include <httplib.h>

#include <string>

namespace kelto::plmsim {

// One request on its way through a route handler: the request, the reply
// being built, the fault scripted for its path and, on routes that check the
// standard headers, the session they named.
struct Exchange {
    const httplib::Request& request;
    httplib::Response& response;
    const Fault& fault;
    Session session;

    // Sets the reply body (a JSON envelope) with HTTP 200.
    void reply(const std::string& body) const;
};

} // namespace kelto::plmsim
