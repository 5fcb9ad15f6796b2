#pragma once
#include <string>

namespace kelto::fstow {

// Names of stored objects ("attachmentId/uuid/file.dwg", or PRV_FAST_DFS's
// "group1/M00/..."): relative, "/"-separated, never climbing out of their
// place. Shared by the library and the service that stores them.
class ObjectName {
public:
    // False, with the reason, for an empty name, a leading "/", a ".." or
    // empty component, or a NUL byte.
    static bool isSafe(const std::string& name, std::string& reason);
    // The last component.
    static std::string fileName(const std::string& name);
    // Percent-encodes every byte of a path except "/" and the unreserved
    // characters of RFC 3986.
    static std::string encodePath(const std::string& path);
};

} // namespace kelto::fstow
