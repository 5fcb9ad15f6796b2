#pragma once
#include <string>

namespace kelto::fstow {

// How a request to the file-storage service proves who sent it, shared by the
// library and the service: an HMAC-SHA256 under the account's secret over the
// method, the object path (as the service sees it, not percent-encoded), the
// Base64 MD5 of the body (empty without a body) and the request time in
// seconds since the epoch. The secret itself never travels.
struct StorageSignature {
    static constexpr const char* kScheme = "KELTO-HMAC-SHA256";
    static constexpr const char* kDateHeader = "X-Kelto-Date";
    static constexpr const char* kTenantHeader = "X-Kelto-Tenant";
    // How far the request time may lie from the service's clock.
    static constexpr long long kAllowedSkewSeconds = 900;

    // Lower-case hex of the HMAC.
    static std::string sign(const std::string& secret, const std::string& method, const std::string& path,
                            const std::string& contentMd5, const std::string& date);
    // The Authorization header's value: "<scheme> <account>:<signature>".
    static std::string authorization(const std::string& account, const std::string& signature);
    // Splits an Authorization value; false when it is not of this scheme.
    static bool parseAuthorization(const std::string& value, std::string& account, std::string& signature);
};

} // namespace kelto::fstow
