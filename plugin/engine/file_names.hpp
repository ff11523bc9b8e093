#pragma once
#include <string>
#include <string_view>

namespace keyword {

// The part of a file's name after its last backslash or colon, upper-cased.
std::string BaseName(std::string_view name);

} // namespace keyword
