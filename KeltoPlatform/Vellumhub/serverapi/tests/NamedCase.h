#pragma once
#include <gtest/gtest.h>

#include <string>

// Table rows of parameterised tests carry a `name`, which names the generated test.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
