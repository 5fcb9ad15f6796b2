/*
 * Saves each variable before changing it, and restores through the same helper that applied the
 * change.
 */
#include "testing/ScopedEnvironment.h"

#include <cstdlib>

namespace kelto::testing {
namespace {

void apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const Values& values)
{
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        // Copied at once, since setenv may invalidate the pointer. Nothing is stored for an unset
        // variable, so the destructor unsets it again.
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        apply(name, value);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved)
        apply(name, value);
}

} // namespace kelto::testing
