#pragma once
#include <functional>
#include <string>

namespace kelto::sw {

// Where the host's record goes: one JSON object per line (see
// TranscriptEvent). The host program sets the sink; until then records are
// dropped. Process-wide, so the host and every add-in write to one record.
class Transcript {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void setSink(Sink sink);
    static void write(const std::string& line);
};

} // namespace kelto::sw
