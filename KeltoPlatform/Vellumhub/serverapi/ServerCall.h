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

// The server address followed by the service folder of a reference: the
// document service's for module 2, the material service's for any other.
QString referenceServiceUrl(int refModule);
// The address of a reference's rows or nodes: `refCode` percent-encoded,
// followed by `typeAndPage` ("&refType=...&pageIndex=...&pageSize=...").
QString referenceDataUrl(int refModule, const QString& refCode, const QString& typeAndPage);

} // namespace server_call
