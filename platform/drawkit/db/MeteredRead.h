#pragma once
#include <cstddef>
#include <string>

namespace kelto::drawkit {

class ProgressMeter;

// A read's progress on a host's meter, in hundredths of its input: started
// when made, stopped when it goes, whether the read succeeds or not, so a
// failed read never leaves the host's meter running. Without a meter it
// does nothing.
class MeteredRead {
public:
    static constexpr int kSteps = 100;

    MeteredRead(ProgressMeter* meter, const std::string& displayString, std::size_t size);
    ~MeteredRead();
    MeteredRead(const MeteredRead&) = delete;
    MeteredRead& operator=(const MeteredRead&) = delete;

    // The read has come to `position` of its input; a position behind one
    // already reached (a second pass over the same input) shows nothing.
    void reached(std::size_t position);

private:
    ProgressMeter* m_meter;
    std::size_t m_size;
    int m_stepsShown = 0;
};

} // namespace kelto::drawkit
