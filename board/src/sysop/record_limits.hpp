#pragma once
// What fits the records the plug-in reads: the texts of their fixed fields,
// a file's size in a signed 32-bit count, and a name that a caller's 8.3
// details field shows whole. The sysop's commands refuse what does not fit
// instead of letting the answers cut it.

#include <cstdint>
#include <keyword/keyword.h>
#include <optional>
#include <string>
#include <string_view>

namespace board {

inline constexpr size_t conference_name_width = KW_CONF_NAME_LEN - 1;
inline constexpr size_t library_description_width = KW_LIB_DESCRIPTION_LEN - 1;
inline constexpr size_t library_path_width = KW_LIB_PATH_LEN - 1;
inline constexpr size_t file_title_width = KW_FILE_TITLE_LEN - 1;

// The size of a file as its record holds it; nothing when it does not fit.
std::optional<int32_t> record_size(uintmax_t bytes);

// A DOS name: 1 to 8 characters, then at most a dot and 1 to 3 more, of
// the characters DOS allows in names.
bool is_dos_name(std::string_view name);

// The text with every control character turned into a blank, so that nothing
// the board stores can move a caller's cursor or end a record's line.
std::string printable(std::string_view text);

// A text the sysop gives for a field: throws BoardError naming the field
// when it is longer than the field or holds a control character.
void check_field(std::string_view what, std::string_view text, size_t width);

} // namespace board
