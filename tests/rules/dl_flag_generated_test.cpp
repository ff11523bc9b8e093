/*
 * Feeds EvalDLFlag thousands of generated expressions and checks the terms it hands to its oracle,
 * not the answer it returns. One generator with a fixed seed drives both the expressions and the
 * oracle's replies, so a failing round repeats on the next run; an added or removed draw changes
 * the rounds after it.
 */
#include "rules/dl_flag.hpp"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace keyword::rules {
namespace {

// "~XOR(" is not an operator to the evaluator, so it brings unknown names into otherwise balanced
// groups.
constexpr std::array<std::string_view, 8> kOperators = {"~AND(", "~OR(", "~NOT(", "~and(",
                                                        "~AND(", "~OR(", "~NOT(", "~XOR("};
constexpr std::array<std::string_view, 7> kTerms = {"a", "Bc", "a", "", " x y ", "-1", "\tq"};

// A well-formed-looking expression, so that most of them get past the bracket count.
std::string Group(std::mt19937& random, int depth) {
    std::string text(kOperators[random() % kOperators.size()]);
    const unsigned operands = 1 + random() % 3;
    for (unsigned i = 0; i < operands; ++i) {
        if (i > 0) {
            text += ',';
        }
        // Depth falls by one per level, which bounds the recursion.
        if (depth > 0 && random() % 2 == 0) {
            text += Group(random, depth - 1);
        } else {
            text += kTerms[random() % kTerms.size()];
        }
    }
    return text + ')';
}

// Structured expressions with a few bytes changed at random, or nothing but arbitrary bytes.
std::string GeneratedExpression(std::mt19937& random) {
    std::string text;
    // About one round in four is pure noise of 0 to 255 bytes.
    if (random() % 4 == 0) {
        text.resize(random() % 256);
        for (char& c : text) {
            c = static_cast<char>(random() % 256);
        }
        return text;
    }
    do {
        text += Group(random, static_cast<int>(random() % 8));
    } while (text.size() < 255 && random() % 3 == 0);
    // Up to two bytes are overwritten, which can break a bracket, a tilde or a term.
    const unsigned changes = random() % 3;
    for (unsigned i = 0; i < changes && !text.empty(); ++i) {
        text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    // Whole groups are appended above, so the text can overshoot; cutting it last may also split a
    // group.
    text.resize(std::min<std::size_t>(text.size(), 255));
    return text;
}

TEST(EvalDLFlagGenerated, AnyBytesUpTo255AreSafe) {
    std::mt19937 random(20240611u);
    for (int round = 0; round < 5000; ++round) {
        const std::string expression = GeneratedExpression(random);
        const auto meetsTerm = [&](std::string_view term) {
            EXPECT_FALSE(term.empty());
            EXPECT_LE(term.size(), 255u);
            EXPECT_EQ(term.find_first_of(" ()"), std::string_view::npos);
            // Random replies lead the evaluator through both outcomes of its operators.
            return random() % 2 == 0;
        };
        EvalDLFlag(expression, meetsTerm);
        // Stops at the first bad round, so the message names the expression that caused it.
        if (::testing::Test::HasFailure()) {
            FAIL() << "expression: " << ::testing::PrintToString(expression);
        }
    }
}

} // namespace
} // namespace keyword::rules
