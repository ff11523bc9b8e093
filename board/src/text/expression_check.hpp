#pragma once
// Download-flag expressions checked when the sysop sets them, so that a
// conference or library is never closed to everyone by a typing slip that
// the plug-in's evaluator would quietly read as false.

#include <optional>
#include <string>
#include <string_view>

namespace board {

// Why the plug-in would not read the expression as written; nothing when it
// reads it. An empty expression is sound: it stands for the board's default
// (or, as the default itself, for every caller).
std::optional<std::string> expression_fault(std::string_view expression);

// Throws BoardError naming the field and the fault of a bad expression.
void check_expression(std::string_view what, std::string_view expression);

// A term a caller meets, as the plug-in asks for it: 1 to 255 characters,
// no blank (the plug-in drops blanks before it asks), none of "(", ")", ","
// and "~", no control character. Throws BoardError for anything else.
void check_term(std::string_view term);

} // namespace board
