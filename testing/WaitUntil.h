#pragma once
#include <chrono>
#include <functional>

namespace kelto::testing {

// Polls `condition` until it holds or `limit` has passed; between polls it
// processes Qt events when an application object exists, so signals queued to
// this thread are delivered. Returns whether the condition came true.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace kelto::testing
