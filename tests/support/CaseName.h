#pragma once
// Names each row of a parameterised table after its `name` field, so ctest
// lists and failures say which case ran:
//   INSTANTIATE_TEST_SUITE_P(Taps, DialogTapTest, ::testing::ValuesIn(kTapCases), frosttest::CaseName{});
// Letters and digits are kept, anything else becomes '_' (test names allow no more).
#include <gtest/gtest.h>

#include <string>

namespace frosttest {

std::string caseNameFrom(const std::string& text);

struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return caseNameFrom(info.param.name);
    }
};

}  // namespace frosttest
