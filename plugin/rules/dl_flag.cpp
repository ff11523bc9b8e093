#include "rules/dl_flag.hpp"

#include "text/short_string.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace keyword::rules {

namespace {

constexpr std::string_view kTrue = "-1";
constexpr std::string_view kFalse = "0";

bool IsDelimiter(char c) {
    return c == ',' || c == '(' || c == ')';
}

bool IsOperatorToken(std::string_view token) {
    return token.empty() || token == "~OR" || token == "~AND" || token == "~NOT";
}

enum class Reading { NotANumber, MinusOne, Zero, OtherNumber };

// Reads a decimal whole number with an optional sign. Only -1 and 0 matter, so runs of digits of
// any length are judged without converting them.
Reading ReadNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Reading::NotANumber;
    }
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.empty()) {
        return Reading::Zero;
    }
    return negative && text == "1" ? Reading::MinusOne : Reading::OtherNumber;
}

// Replaces every term between delimiters by the host's answer; operator names and empty runs
// stay. Text after the last delimiter is dropped unasked.
std::string ReplaceTerms(std::string_view squeezed, const TermOracle& meetsTerm) {
    std::string result;
    std::string term;
    for (const char c : squeezed) {
        if (!IsDelimiter(c)) {
            term.push_back(c);
            continue;
        }
        UpperAsciiInPlace(term);
        if (IsOperatorToken(term)) {
            AppendShort(result, term);
        } else {
            AppendShort(result, meetsTerm(term) ? kTrue : kFalse);
        }
        AppendShort(result, std::string_view(&c, 1));
        term.clear();
    }
    return result;
}

// The operands of a two-operand group: a group without "," has an empty first operand.
std::pair<std::string_view, std::string_view> SplitOperands(std::string_view inner) {
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos) {
        return {std::string_view(), inner};
    }
    return {inner.substr(0, comma), inner.substr(comma + 1)};
}

// The value of one group, or nothing when the group is malformed.
std::optional<std::string_view> GroupValue(std::string_view op, std::string_view inner) {
    if (op == "NOT") {
        const Reading operand = ReadNumber(inner);
        if (operand == Reading::NotANumber) {
            return std::nullopt;
        }
        return operand == Reading::Zero ? kTrue : kFalse;
    }
    if (op != "OR" && op != "AND") {
        return std::nullopt;
    }
    const auto [firstText, secondText] = SplitOperands(inner);
    const Reading first = ReadNumber(firstText);
    if (first == Reading::NotANumber) {
        return std::nullopt;
    }
    // OR reads its second operand only when the first is not true, AND only when it is.
    if (op == "OR" && first == Reading::MinusOne) {
        return kTrue;
    }
    if (op == "AND" && first != Reading::MinusOne) {
        return kFalse;
    }
    const Reading second = ReadNumber(secondText);
    if (second == Reading::NotANumber) {
        return std::nullopt;
    }
    return second == Reading::MinusOne ? kTrue : kFalse;
}

// Replaces the group that closes first by its value, until no "(" is left.
bool Reduce(std::string text) {
    while (text.find('(') != std::string::npos) {
        const std::size_t close = text.find(')');
        if (close == std::string::npos) {
            return false;
        }
        const std::size_t open = text.rfind('(', close);
        const std::size_t tilde = text.rfind('~', close);
        if (open == std::string::npos || tilde == std::string::npos || tilde > open) {
            return false;
        }
        const std::string_view view(text);
        const auto value = GroupValue(view.substr(tilde + 1, open - tilde - 1),
                                      view.substr(open + 1, close - open - 1));
        if (!value) {
            return false;
        }
        std::string next(view.substr(0, tilde));
        AppendShort(next, *value);
        AppendShort(next, view.substr(close + 1));
        text = std::move(next);
    }
    return ReadNumber(text) == Reading::MinusOne;
}

} // namespace

bool EvalDLFlag(std::string_view expression, const TermOracle& meetsTerm) {
    expression = expression.substr(0, kShortStringMax);
    std::string squeezed;
    for (const char c : expression) {
        if (c != ' ') {
            squeezed.push_back(c);
        }
    }
    if (squeezed.empty()) {
        return true;
    }
    const auto opens = std::count(expression.begin(), expression.end(), '(');
    const auto closes = std::count(expression.begin(), expression.end(), ')');
    const auto tildes = std::count(expression.begin(), expression.end(), '~');
    if (opens != closes || tildes != opens) {
        return false;
    }
    if (opens == 0) {
        return meetsTerm(squeezed);
    }
    return Reduce(ReplaceTerms(squeezed, meetsTerm));
}

bool AccessOpen(std::string_view ownExpression, std::string_view boardDefault,
                const TermOracle& meetsTerm) {
    return EvalDLFlag(ownExpression.empty() ? boardDefault : ownExpression, meetsTerm);
}

} // namespace keyword::rules
