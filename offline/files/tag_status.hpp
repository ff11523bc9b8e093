#pragma once

#include <cstdint>
#include <string_view>

namespace offline {

// The status text of a tagged file's code (0 to 7, KW_TAG_... of keyword.h); empty for any
// other code, which has no text.
std::string_view TagStatusText(std::int32_t status);

} // namespace offline
