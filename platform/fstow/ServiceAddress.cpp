/*
 * Turns a configured service address into the base URL for requests, or gives the reason for
 * refusing it. libcurl's URL parser splits the text, the scheme must then be http or https, and
 * plain http passes only when the host is loopback by name or by number.
 */
#include "platform/fstow/ServiceAddress.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <strings.h>

namespace kelto::fstow {
namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
    void operator()(char* text) const { curl_free(text); }
};
using TextPointer = std::unique_ptr<char, TextFree>;

TextPointer part(CURLU* url, CURLUPart which)
{
    char* text = nullptr;
    // A component that cannot be read becomes a null pointer, which baseUrl() tests before using
    // the text.
    return TextPointer(curl_url_get(url, which, &text, 0) == CURLUE_OK ? text : nullptr);
}

} // namespace

bool ServiceAddress::isLoopbackHost(const std::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    // libcurl gives an IPv6 host in brackets, but inet_pton reads it only without them, so "[::1]"
    // is cut to "::1".
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool ServiceAddress::baseUrl(const std::string& address, std::string& url, std::string& reason)
{
    const bool hasScheme = address.find("://") != std::string::npos;
    const std::string full = hasScheme ? address : "https://" + address;
    std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, full.c_str(), 0) != CURLUE_OK) {
        reason = "the service address cannot be read";
        return false;
    }
    const TextPointer scheme = part(parsed.get(), CURLUPART_SCHEME);
    const TextPointer host = part(parsed.get(), CURLUPART_HOST);
    if (!scheme || !host) {
        reason = "the service address cannot be read";
        return false;
    }
    const bool plain = strcasecmp(scheme.get(), "http") == 0;
    if (!plain && strcasecmp(scheme.get(), "https") != 0) {
        reason = "the service address must start with https://";
        return false;
    }
    if (plain && !isLoopbackHost(host.get())) {
        reason = "plain http:// is refused for a service that is not on this computer";
        return false;
    }
    url = full;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return true;
}

} // namespace kelto::fstow
