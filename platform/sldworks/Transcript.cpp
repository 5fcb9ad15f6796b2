/*
 * Passes each record to one process-wide sink, under a mutex that setSink takes too, so the sink
 * is not replaced mid-call.
 */
#include "platform/sldworks/Transcript.h"

#include <mutex>

namespace kelto::sw {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Transcript::Sink& currentSink()
{
    static Transcript::Sink sink;
    return sink;
}

} // namespace

void Transcript::setSink(Sink sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

void Transcript::write(const std::string& line)
{
    // Held while the sink runs, so a sink must not call write or setSink itself.
    const std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink())
        currentSink()(line);
}

} // namespace kelto::sw
