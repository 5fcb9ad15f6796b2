#pragma once
#include <functional>
#include <optional>
#include <string>

namespace kelto::host {

// The frame of a host program's run: its transcript goes to standard output
// while `run` works (the host's objects live inside it, so they are gone
// before the transcript closes). `run` answers whether every line of the
// script ran, or nothing with the reason when the script could not be read.
// The exit code: 0 all ran, 1 a line failed, 2 no script (the reason on
// standard error, after the program's name).
int runHostProgram(const char* program, const std::function<std::optional<bool>(std::string& error)>& run);

} // namespace kelto::host
