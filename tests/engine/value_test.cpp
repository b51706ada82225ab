// Generic values as property lists deliver them: lenient conversions between
// the scalar kinds, numbers beyond int saturating instead of wrapping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Each row of the table gives a value with the int, bool and string it must read as, and one loop
// runs all three conversions on it. The second test covers containers: a wrong kind reads as
// empty, and nested maps and vectors compare by content.
TEST(ValueTest, ScalarConversions) {
    struct Case {
        Value v;
        int asInt;
        bool asBool;
        std::string asString;
    };
    const int maxInt = std::numeric_limits<int>::max(), minInt = std::numeric_limits<int>::min();
    // Fractions are cut toward zero, so -2.9 gives -2, and text yields its leading number, so "17
    // cups" gives 17. NaN is 0 as an int yet true as a bool.
    const Case cases[] = {
        {Value(42), 42, true, "42"},
        {Value(0), 0, false, "0"},
        {Value(true), 1, true, "true"},
        {Value(2.9), 2, true, "2.9"},
        {Value(-2.9f), -2, true, "-2.9"},
        {Value("17 cups"), 17, true, "17 cups"},
        {Value("false"), 0, false, "false"},
        {Value(""), 0, false, ""},
        {Value(1e300), maxInt, true, "1e+300"},
        {Value(-1e300), minInt, true, "-1e+300"},
        {Value(std::nan("")), 0, true, "nan"},
        {Value("99999999999999"), maxInt, true, "99999999999999"},
        {Value(), 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.v.asInt(), c.asInt);
        EXPECT_EQ(c.v.asBool(), c.asBool);
        EXPECT_EQ(c.v.asString(), c.asString);
    }
    EXPECT_DOUBLE_EQ(Value("2.5").asDouble(), 2.5);
    EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.0f);
}

TEST(ValueTest, ContainersOfTheWrongKindReadAsEmpty) {
    Value number(5);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    Value nested(ValueMap{{"cup", Value(ValueVector{Value(1), Value("two")})}});
    const auto& cups = nested.asValueMap().at("cup").asValueVector();
    // Stops the test here on a wrong size, since cups[1] below would read past the end.
    ASSERT_EQ(cups.size(), 2u);
    EXPECT_EQ(cups[1].asString(), "two");
    // The right side is built afresh, so equality must compare nested contents.
    EXPECT_EQ(nested, Value(ValueMap{{"cup", Value(ValueVector{Value(1), Value("two")})}}));
}
