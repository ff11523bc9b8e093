#pragma once
// What fits the records the plug-in reads: the texts of their fixed fields
// and a name that a caller's 8.3 details field shows whole. The sysop's
// commands refuse what does not fit instead of letting the answers cut it.
// (A file's size and price: db/file_record_rules.hpp.)

#include <cstdint>
#include <keyword/keyword.h>
#include <string>
#include <string_view>

namespace board {

inline constexpr size_t conference_name_width = KW_CONF_NAME_LEN - 1;
inline constexpr size_t library_description_width = KW_LIB_DESCRIPTION_LEN - 1;
inline constexpr size_t library_path_width = KW_LIB_PATH_LEN - 1;
inline constexpr size_t file_title_width = KW_FILE_TITLE_LEN - 1;
// The record takes a description of any length, but every search step copies
// it and a caller's details screen pages through it: the board keeps what
// some screens of text hold.
inline constexpr size_t file_description_width = 4096;

// A DOS name: 1 to 8 characters, then at most a dot and 1 to 3 more, of
// the characters DOS allows in names.
bool is_dos_name(std::string_view name);

// A text the sysop gives for a field: throws BoardError naming the field
// when it is longer than the field or holds a control character.
void check_field(std::string_view what, std::string_view text, size_t width);

} // namespace board
