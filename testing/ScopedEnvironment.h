#pragma once
#include <map>
#include <optional>
#include <string>

namespace kelto::testing {

// Sets (a value) or unsets (nothing) environment variables for the lifetime
// of the object, then puts the earlier values back.
class ScopedEnvironment {
public:
    using Values = std::map<std::string, std::optional<std::string>>;

    explicit ScopedEnvironment(const Values& values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    Values m_saved;
};

} // namespace kelto::testing
