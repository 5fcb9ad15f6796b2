#pragma once
#include <string>

namespace kelto::drawkit {

// Where the kit tells its host how far a long piece of work has come: a
// read says what it does (start), how many steps it takes (setLimit), each
// step (meterProgress) and its end (stop). How, and whether, that is shown
// is the host's.
class ProgressMeter {
public:
    virtual ~ProgressMeter() = default;

    virtual void start(const std::string& displayString) = 0;
    virtual void stop() = 0;
    virtual void meterProgress() = 0;
    virtual void setLimit(int limit) = 0;
};

} // namespace kelto::drawkit
