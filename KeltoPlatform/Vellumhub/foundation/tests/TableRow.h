#pragma once
#include <ostream>

namespace foundation_tests {

// Rows of test tables show their name in test listings instead of raw bytes.
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

} // namespace foundation_tests
