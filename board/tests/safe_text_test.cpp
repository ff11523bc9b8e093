/*
 * Checks what three functions make of control characters, while the 8-bit letter passes through
 * each unchanged.
 */
#include "text/safe_text.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(SafeText, ControlCharactersAreShownAsQuestionMarksAndLeftOutOfFiles) {
    // The zero byte is added as a char, because a literal converted to a string ends at its first
    // zero.
    const std::string text = std::string("A\x1b[2J\x07") + '\0' + "b\r\n\t\x7f" + "\xe9z";
    EXPECT_EQ(shown(text), "A?[2J??b????\xe9z");
    EXPECT_EQ(shown_lines(text), "A?[2J??b?\n??\xe9z");
    EXPECT_EQ(stripped(text), "A[2Jb\xe9z");
}

} // namespace
} // namespace board
