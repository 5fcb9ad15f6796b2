/*
 * Reads and resets the process's memory figures through Linux's /proc files.
 */
#include "testing/PeakMemory.h"

#include <fstream>

namespace kelto::testing {

long memoryKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon rules out longer field names; stol skips the blanks and stops before the unit.
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

} // namespace kelto::testing
