#pragma once
#include <string>

namespace kelto::testing {

// The process's peak resident memory in kB ("VmHWM"), or its current one
// ("VmRSS"); -1 when the system does not say.
long memoryKb(const std::string& field);

// Starts a new peak: the kernel sets the high-water mark back to the current
// use. False where the system does not allow it.
bool resetPeakMemory();

} // namespace kelto::testing
