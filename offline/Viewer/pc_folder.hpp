#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorimax {

// A folder of a Windows PC as a results file names it: a drive letter, a colon and names after
// backslashes or slashes (C:\KEYWORD). Gives the folder with backslashes, its drive letter in
// upper case and no separator at the end but the root's. No value for any other line, so that
// a results file cannot send lorimax to look elsewhere: a relative folder, a drive's current
// folder (C:KEYWORD), a network share or a device path (\\server\share, \\?\C:\, \\.\pipe),
// a stream (C:\DL:hidden), "." and "..", a device such as NUL or COM1 (with any extension), a
// name ending in a dot or a space (Windows would cut them off) and the characters that Windows
// forbids in names. The bytes above 0x7F are left as they are: they are the ANSI code page's.
std::optional<std::string> PcFolder(std::string_view line);

} // namespace lorimax
