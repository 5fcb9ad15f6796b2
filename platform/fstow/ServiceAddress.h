#pragma once
#include <string>

namespace kelto::fstow {

// The storage service's address as the configuration gives it ("surl": a
// host with an optional port, or a URL with its scheme). The account's
// signature and the files travel in clear over plain HTTP, so "http://" is
// taken only for a loopback host, as the client's login does.
class ServiceAddress {
public:
    // The URL requests start with ("https://host:port", no trailing "/");
    // false with the reason for an address that cannot be used.
    static bool baseUrl(const std::string& address, std::string& url, std::string& reason);
    // "localhost", 127.0.0.0/8 or ::1.
    static bool isLoopbackHost(const std::string& host);
};

} // namespace kelto::fstow
