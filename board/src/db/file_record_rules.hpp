#pragma once
// The values of a file record that the plug-in can hold. It reads Size and
// Price as signed 32 bits: a larger value would come to it negative, pass
// every limit and, charged, raise the caller's allowance. A record beyond
// them is refused where it enters the board, and one already in the
// database is never offered to the plug-in or sent.

#include <cstdint>
#include <optional>
#include <string>

namespace board {

// Why a file record of this size and price cannot be kept; nothing when it
// can. For the sysop's tools that record files.
std::optional<std::string> file_record_refusal(int64_t size, int64_t price);

// The same rule as an SQL condition on the File table.
inline constexpr const char* file_record_fits =
    "Size BETWEEN 0 AND 2147483647 AND Price BETWEEN 0 AND 2147483647";

} // namespace board
