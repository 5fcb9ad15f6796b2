#pragma once
#include <string>

namespace kelto::host {

// Sets `error` to `reason` and answers false, so that a failed step reads
// `return failWith(error, "...")`.
bool failWith(std::string& error, const std::string& reason);
// Whether a script command got its argument; false with "the command needs
// <what>" when it did not.
bool needs(const std::string& argument, const char* what, std::string& error);

} // namespace kelto::host
