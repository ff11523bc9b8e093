#pragma once
// The plug-in's settings file, Velmora.ini: its section "File Keyword
// Quarrix" with the keys "CD Drives" and "Log File". The plug-in reads it when
// an instance starts and writes back a missing key; the board changes only
// the values of these two keys and keeps every other line as it was.

#include "site/board_paths.hpp"

#include <cstddef>
#include <string>

namespace board {

// A settings file holds a few lines; one beyond this is refused, not read
// into memory whole.
inline constexpr size_t settings_file_limit = 256 * 1024;

struct PluginSettings {
    std::string cd_drives; // drive letters of the CD-ROM drives
    std::string log_file;  // the activity log; empty logs nothing
};

// The two values as the plug-in would read them: a key that is missing or
// holds "New Entry" reads as empty. A missing file reads as both empty.
// Throws BoardError for a file over settings_file_limit or no regular file.
PluginSettings read_plugin_settings(const BoardPaths& paths);

// Sets the two keys, adding the section or a key where it is missing.
void write_plugin_settings(const BoardPaths& paths, const PluginSettings& settings);

// Drive letters as the plug-in matches them: upper-case A to Z only.
// Throws BoardError for anything else.
std::string cd_drive_letters(const std::string& given);

} // namespace board
