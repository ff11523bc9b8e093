#pragma once

#include <functional>
#include <string_view>

namespace keyword::rules {

// Asks the host whether the caller meets one term of a download-flag expression.
using TermOracle = std::function<bool(std::string_view term)>;

// Evaluates a conference's, a library's or the board's download-flag expression for the caller.
// Malformed expressions give false; nothing is thrown.
bool EvalDLFlag(std::string_view expression, const TermOracle& meetsTerm);

// A conference or library is open when its own expression says so; only an own expression
// without any character at all (blanks count as characters) falls back to the board default.
bool AccessOpen(std::string_view ownExpression, std::string_view boardDefault,
                const TermOracle& meetsTerm);

} // namespace keyword::rules
