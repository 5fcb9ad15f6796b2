#pragma once
#include <QString>

// What every request of the editors shares: addresses below the server the
// session logged in to, percent-encoded query values, the time-out of
// synchronous calls and the loading animation shown meanwhile.
namespace server_call {

constexpr int kTimeoutMs = 120000;
constexpr int kLoadingAnimation = 1;

// The session's server address followed by `path`.
QString url(const QString& path);
// A query value percent-encoded by the standard rule (unreserved characters kept).
QString encoded(const QString& value);

} // namespace server_call
