/*
 * Pins down how EvalDLFlag judges an expression and how AccessOpen chooses between two of them.
 * Table rows give a ScriptedOracle the terms that count as met, then compare both the answer and
 * the recorded questions, so the order, spelling and repetition of questions are part of the
 * contract. Separate tests cover the 255-character limit, on the input as well as on the text
 * while it is being rewritten.
 */
#include "rules/dl_flag.hpp"
#include "scripted_oracle.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace keyword::rules {
namespace {

using testing::ScriptedOracle;
using Terms = std::vector<std::string>;

// Terms in met and asked are spelled as the evaluator passes them on, not as the expression has
// them: "modem" inside a group is asked as "MODEM".
struct EvalCase {
    const char* name;
    std::string expression;
    std::set<std::string, std::less<>> met;
    bool open;
    Terms asked;
};

void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << c.name;
}

class EvalDLFlagTest : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvalDLFlagTest, AnswersAndAsksTheHostInOrder) {
    const EvalCase& c = GetParam();
    // The oracle captures a pointer to host, so host has to live through the evaluation; its list
    // of questions starts empty.
    ScriptedOracle host{c.met, {}};
    EXPECT_EQ(EvalDLFlag(c.expression, host.Oracle()), c.open);
    EXPECT_EQ(host.asked, c.asked);
}

// A lone term loses its blanks but keeps its case, while terms in groups are upper-cased from a to
// z alone. Unequal bracket or tilde counts close the expression before a question is asked; other
// malformed text is found later, after terms were asked. In NestedReducesInnermostFirst just A is
// met: ~AND(a,b) is false, ~OR(c,d) is false, its ~NOT is true, and so the outer ~OR is open.
// "~OR(a,)" is open when A is met, but closed when the empty second operand has to be read.
const EvalCase kEvalCases[] = {
    {"WorkedExample", "~AND(modem, ~NOT(guest))", {"MODEM"}, true, {"MODEM", "GUEST"}},
    {"WorkedExampleGuest",
     "~AND(modem, ~NOT(guest))",
     {"MODEM", "GUEST"},
     false,
     {"MODEM", "GUEST"}},
    {"EmptyIsOpen", "", {}, true, {}},
    {"BlanksAreOpen", "    ", {}, true, {}},
    {"OneTermSqueezedAsTyped", "Modem User", {"ModemUser"}, true, {"ModemUser"}},
    {"OneTermNotMet", "Modem User", {}, false, {"ModemUser"}},
    {"OneTermKeepsTab", " a\tb ", {"a\tb"}, true, {"a\tb"}},
    {"OneTermWithComma", "a,b", {"a,b"}, true, {"a,b"}},
    {"TermInGroupUpperCased", "~NOT(Modem User)", {}, true, {"MODEMUSER"}},
    {"UpperCasingOnlyAtoZ", "~NOT(\xe9t\xe9)", {"\xe9T\xe9"}, false, {"\xe9T\xe9"}},
    {"EveryOccurrenceAsked", "~OR(a,a)", {"A"}, true, {"A", "A"}},
    {"TildeInTermBreaksCounts", "~NOT(a~b)", {}, false, {}},
    {"TildeInTermLeavesGroupWithout", "(~guest)", {"~GUEST"}, false, {"~GUEST"}},
    {"OperatorWithoutTildeIsATerm", "AND(a,b)~", {"AND", "A", "B"}, false, {"AND", "A", "B"}},
    {"ThreeOperandsOrFirstTrue", "~OR(a,b,c)", {"A"}, true, {"A", "B", "C"}},
    {"ThreeOperandsOrFirstFalse", "~OR(a,b,c)", {"B", "C"}, false, {"A", "B", "C"}},
    {"ThreeOperandsAndFirstFalseIsFalseGroup",
     "~NOT(~AND(a,b,c))",
     {"B", "C"},
     true,
     {"A", "B", "C"}},
    {"ThreeOperandsAndFirstTrueIsMalformed",
     "~NOT(~AND(a,b,c))",
     {"A", "B", "C"},
     false,
     {"A", "B", "C"}},
    {"GroupsSideBySideTrueTrue",
     "~AND(a,b)~OR(c,d)",
     {"A", "B", "C", "D"},
     false,
     {"A", "B", "C", "D"}},
    {"GroupsSideBySideTrueFalse", "~NOT(a)~NOT(b)", {"B"}, false, {"A", "B"}},
    {"GroupsSideBySideFalseFalse", "~NOT(a)~NOT(b)", {"A", "B"}, false, {"A", "B"}},
    {"TextAfterLastBracketUnasked", "~NOT(a)b", {}, true, {"A"}},
    {"UnknownOperatorIsATerm", "~XOR(a,b)", {"~XOR", "A"}, false, {"~XOR", "A", "B"}},
    {"LowerCaseAnd", "~and(a,b)", {"A", "B"}, true, {"A", "B"}},
    {"MixedCaseOr", "~oR(a,b)", {"B"}, true, {"A", "B"}},
    {"LowerCaseNot", "~not(a)", {}, true, {"A"}},
    {"NestedReducesInnermostFirst",
     "~OR(~AND(a,b),~NOT(~OR(c,d)))",
     {"A"},
     true,
     {"A", "B", "C", "D"}},
    {"MissingClose", "~NOT(a", {}, false, {}},
    {"ExtraClose", "~NOT(a))", {}, false, {}},
    {"MoreTildesThanBrackets", "~~NOT(a)", {}, false, {}},
    {"CloseBeforeOpen", "~NOT)a(", {}, false, {"A"}},
    {"EmptyFirstOperand", "~AND(,a)", {"A"}, false, {"A"}},
    {"EmptySecondOperandRead", "~OR(a,)", {}, false, {"A"}},
    {"EmptySecondOperandUnread", "~OR(a,)", {"A"}, true, {"A"}},
    {"AndWithoutComma", "~AND(a)", {"A"}, false, {"A"}},
    {"EmptyNot", "~NOT()", {}, false, {}},
    {"NotWithTwoOperands", "~NOT(a,b)", {}, false, {"A", "B"}},
};

// The row's name becomes part of the test's name, so it must be unique in the table and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Expressions, EvalDLFlagTest, ::testing::ValuesIn(kEvalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "~OR(a," nested: every "A" becomes "-1", so the rewritten text outgrows 255 characters.
std::string NestedOrs(int depth, const std::string& last) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "~OR(a,";
    }
    return text + last + std::string(depth, ')');
}

TEST(EvalDLFlagCut, RewrittenTextPastTheLimitLosesItsBrackets) {
    // 36 openings of 6 characters, the 3 of "bcd" and 36 closing brackets make exactly 255, so the
    // input itself is not cut. Replacing 36 times "A" by the longer "-1" is what pushes the text
    // over the limit.
    const std::string expression = NestedOrs(36, "bcd");
    ASSERT_EQ(expression.size(), 255u);
    ScriptedOracle host{{"A", "BCD"}, {}};
    EXPECT_FALSE(EvalDLFlag(expression, host.Oracle()));
    // The questions are still asked in full, outermost first; what the cut spoils is the answer,
    // although the met terms would open it.
    Terms expected(36, "A");
    expected.push_back("BCD");
    EXPECT_EQ(host.asked, expected);
}

TEST(EvalDLFlagCut, SameShapeWithinTheLimitIsOpen) {
    ScriptedOracle host{{"A", "BCD"}, {}};
    // Ten levels make 60 + 3 + 10 = 73 characters and stay far below the limit while growing. The
    // same terms are met as above, so length alone explains the different answer.
    EXPECT_TRUE(EvalDLFlag(NestedOrs(10, "bcd"), host.Oracle()));
}

TEST(EvalDLFlagCut, ExpressionIsReadUpTo255Characters) {
    ScriptedOracle host{{}, {}};
    // The 256th character is dropped. No term is met, so the answer would be closed either way,
    // and the recorded question is what proves the cut.
    EXPECT_FALSE(EvalDLFlag(std::string(255, 'x') + "y", host.Oracle()));
    EXPECT_EQ(host.asked, Terms{std::string(255, 'x')});
}

struct AccessCase {
    const char* name;
    std::string own;
    std::string boardDefault;
    bool open;
    Terms asked;
};

void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

class AccessOpenTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessOpenTest, ChoosesTheExpressionThatApplies) {
    const AccessCase& c = GetParam();
    // Just MEMBER is met, so a row that consults GUEST comes out closed and shows which expression
    // was used.
    ScriptedOracle host{{"MEMBER"}, {}};
    EXPECT_EQ(AccessOpen(c.own, c.boardDefault, host.Oracle()), c.open);
    EXPECT_EQ(host.asked, c.asked);
}

// An empty own expression hands over to the board's default, but a blank one counts as present: "
// " evaluates to open without a question, and GUEST is not consulted. The two are never combined.
const AccessCase kAccessCases[] = {
    {"BothEmptyIsOpen", "", "", true, {}},
    {"EmptyOwnDefaultDecides", "", "GUEST", false, {"GUEST"}},
    {"OwnDecidesAlone", "MEMBER", "GUEST", true, {"MEMBER"}},
    {"OwnClosedDespiteOpenDefault", "GUEST", "", false, {"GUEST"}},
    {"BlankOwnIsEvaluated", " ", "GUEST", true, {}},
};

INSTANTIATE_TEST_SUITE_P(Expressions, AccessOpenTest, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace keyword::rules
