/*
 * Passes each record line to one process-wide sink, guarded by a mutex.
 */
#include "platform/hostscript/Transcript.h"

#include <iostream>
#include <mutex>

namespace kelto::host {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Transcript::Sink& currentSink()
{
    // Created on first use, so it is ready even for writes during static initialisation.
    static Transcript::Sink sink;
    return sink;
}

} // namespace

void Transcript::setSink(Sink sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

void Transcript::writeToStandardOutput()
{
    setSink([](const std::string& line) { std::cout << line << std::endl; });
}

void Transcript::write(const std::string& line)
{
    // Held while the sink runs, so lines cannot mix; a sink must not call back into Transcript.
    const std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink())
        currentSink()(line);
}

} // namespace kelto::host
