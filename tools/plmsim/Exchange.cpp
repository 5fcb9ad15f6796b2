/*
 * Puts a finished JSON body into the response, always with status 200.
 */
#include "tools/plmsim/Exchange.h"

#include "tools/plmsim/Envelope.h"

namespace kelto::plmsim {

void Exchange::reply(const std::string& body) const
{
    response.status = 200;
    response.set_content(body, kJsonContentType);
}

} // namespace kelto::plmsim
