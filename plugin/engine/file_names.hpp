#pragma once
#include <string>
#include <string_view>

namespace keyword {

// The part of a file's name after its last backslash or colon, as it is.
std::string_view BaseNamePart(std::string_view name);

// The same, upper-cased.
std::string BaseName(std::string_view name);

} // namespace keyword
