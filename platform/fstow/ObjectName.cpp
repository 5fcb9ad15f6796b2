/*
 * Checks, splits and percent-encodes the "/"-separated names of stored objects, working on plain
 * bytes without touching a file system.
 */
#include "platform/fstow/ObjectName.h"

#include <sstream>

namespace kelto::fstow {

bool ObjectName::isSafe(const std::string& name, std::string& reason)
{
    if (name.empty()) {
        reason = "the remote name is empty";
        return false;
    }
    if (name.front() == '/') {
        reason = "the remote name starts with \"/\"";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        reason = "the remote name holds a NUL byte";
        return false;
    }
    // The added "/" makes an empty last component visible, as getline yields nothing after a final
    // separator: "a/" becomes "a//" and gives "a" and "", which is refused. Only a whole component
    // of ".." is refused, so "a..b" passes.
    std::istringstream components(name + "/");
    for (std::string component; std::getline(components, component, '/');) {
        if (component == "..") {
            reason = "the remote name has a \"..\" component";
            return false;
        }
        if (component.empty()) {
            reason = "the remote name has an empty component";
            return false;
        }
    }
    return true;
}

std::string ObjectName::fileName(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ObjectName::encodePath(const std::string& path)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    // Bytes are taken as unsigned so that values above 0x7F index the digit table correctly: 0xC3
    // becomes "%C3". A "%" is encoded as well, so encoding a path twice changes it again: "%20"
    // turns into "%2520".
    for (unsigned char c : path) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hexDigits[c >> 4];
            encoded += hexDigits[c & 0x0f];
        }
    }
    return encoded;
}

} // namespace kelto::fstow
