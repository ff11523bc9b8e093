#pragma once
// Files the board writes are replaced only when the new one is whole.

#include <filesystem>
#include <string_view>

namespace board {

// Writes the bytes to a new file beside the target (never through a link),
// syncs it and renames it over the target. Throws BoardError naming the
// file when any step fails; the target is then as it was.
void write_whole_file(const std::filesystem::path& target, std::string_view bytes);

} // namespace board
