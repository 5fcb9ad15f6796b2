#pragma once
#include <string>

namespace kelto::win {

// A request to end the program (SIGTERM) made something an event loop can
// wait on: a descriptor that turns readable once a request arrived, so the
// program ends its own way instead of being cut off. Set up once per
// process; later calls answer the same descriptor. -1 with the reason in
// `error` when it cannot be set up.
int terminationRequests(std::string* error = nullptr);

} // namespace kelto::win
