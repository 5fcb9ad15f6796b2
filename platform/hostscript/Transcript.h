#pragma once
#include <functional>
#include <string>

namespace kelto::host {

// Where a host program's record goes: one JSON object per line (see
// TranscriptEvent). The host program sets the sink; until then records are
// dropped. Process-wide, so the host and every module it loads write to one
// record.
class Transcript {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void setSink(Sink sink);
    // Each line to standard output, flushed at once so that a reader of the
    // pipe sees it as soon as it is written.
    static void writeToStandardOutput();
    static void write(const std::string& line);
};

} // namespace kelto::host
