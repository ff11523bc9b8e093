/*
 * Checks the rules for turning text into a 32-bit integer and back. Each case pairs a text with
 * the value expected, or with none where the text must be refused; one parameterized test runs
 * them all, and a plain test covers writing.
 */
#include "files/integer_text.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct IntegerCase {
    std::string text;
    // Empty when the text must be refused.
    std::optional<std::int32_t> value;
};

void PrintTo(const IntegerCase& testCase, std::ostream* out) {
    *out << '"' << testCase.text << '"';
}

class IntegerRule : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerRule, ConvertsOrKeepsTheOffendingText) {
    const auto result = offline::ParseInteger(GetParam().text);
    ASSERT_EQ(result.Valid(), GetParam().value.has_value());
    if (result.Valid()) {
        EXPECT_EQ(result.Value(), *GetParam().value);
    } else {
        // A refused text comes back unchanged, blanks included, both alone and inside the message.
        EXPECT_EQ(result.OffendingText(), GetParam().text);
        EXPECT_EQ(result.ErrorMessage(), "'" + GetParam().text + "' is not a valid integer value");
    }
}

// Hexadecimal after $ covers all 32 bits, so $FFFFFFFF is -1 while $100000000, one bit longer, is
// refused; decimal stops at 2147483647. Leading blanks are accepted, but trailing ones and a
// leading tab are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerRule,
    testing::Values(IntegerCase{"00123", 123}, IntegerCase{"+123", 123}, IntegerCase{" 42", 42},
                    IntegerCase{"   -7", -7}, IntegerCase{"$1F", 31}, IntegerCase{"-$10", -16},
                    IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"0", 0},
                    IntegerCase{"42 ", std::nullopt}, IntegerCase{"", std::nullopt},
                    IntegerCase{"   ", std::nullopt}, IntegerCase{"2147483648", std::nullopt},
                    IntegerCase{"-2147483649", std::nullopt},
                    IntegerCase{"$100000000", std::nullopt}, IntegerCase{"abc", std::nullopt},
                    IntegerCase{"12a", std::nullopt}, IntegerCase{"+", std::nullopt},
                    IntegerCase{"$", std::nullopt}, IntegerCase{"\t5", std::nullopt},
                    IntegerCase{"+-5", std::nullopt}, IntegerCase{"lib first", std::nullopt},
                    IntegerCase{"999999999", 999999999}, IntegerCase{"99999999z", std::nullopt}));

TEST(IntegerText, WritesPlainDecimal) {
    EXPECT_EQ(offline::IntegerText(0), "0");
    EXPECT_EQ(offline::IntegerText(-5), "-5");
    EXPECT_EQ(offline::IntegerText(INT32_MIN), "-2147483648");
}

} // namespace
