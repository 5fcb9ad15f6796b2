#pragma once
#include <cstdint>

// The file-system and transfer steps of an update run, as an observer sees
// them: each download, folder creation, rename, removal and file write
// announces itself before it acts, and downloads report the bytes received.
// The shipped program installs no observer; the test build's kill hook does.
namespace UpdateSteps {

class Observer {
public:
    virtual ~Observer() = default;
    virtual void onStep() = 0;
    // `total`: the bytes of the current download received so far.
    virtual void onBytes(std::int64_t total) = 0;
};

// Makes `observer` the one told from now on (nullptr: none).
void observe(Observer* observer);
void step();
void received(std::int64_t total);

} // namespace UpdateSteps
