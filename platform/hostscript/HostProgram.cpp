/*
 * Opens the transcript around a host's run and turns the outcome into the exit code.
 */
#include "platform/hostscript/HostProgram.h"

#include "platform/hostscript/Transcript.h"

#include <iostream>

namespace kelto::host {
namespace {

constexpr int kAllRan = 0;
constexpr int kLineFailed = 1;
constexpr int kNoScript = 2;

} // namespace

int runHostProgram(const char* program, const std::function<std::optional<bool>(std::string& error)>& run)
{
    Transcript::writeToStandardOutput();
    std::string error;
    const std::optional<bool> allRan = run(error);
    Transcript::setSink(nullptr);
    // Tests whether there is an answer at all; an answer of false passes on and yields 1.
    if (!allRan) {
        std::cerr << program << ": " << error << "\n";
        return kNoScript;
    }
    return *allRan ? kAllRan : kLineFailed;
}

} // namespace kelto::host
