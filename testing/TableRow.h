#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelto::testing {

// Rows of test tables show their name in test listings instead of raw bytes.
// GoogleTest finds this printer by the row's namespace: declare
// `using kelto::testing::operator<<;` in the namespace that holds the row
// (argument-dependent lookup sees a using-declaration, not a using-directive).
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(out << row.name)
{
    return out << row.name;
}

// Names each generated test after the `name` of its row.
struct CaseName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

} // namespace kelto::testing
