#pragma once
// The FILE_ID.DIZ that an author put at the top of an archive: the lines
// a board took a file's description from.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace board {

// The lines of the FILE_ID.DIZ at the top of an archive that libarchive
// reads (ZIP, 7-Zip, RAR, LHA, CAB, tar, cpio, ISO 9660; compressed or
// not); nothing for a file that is no such archive or holds none. The first
// entries only are looked at, and the first 16 KiB of the description.
std::optional<std::vector<std::string>> file_id_diz(const std::filesystem::path& archive);

} // namespace board
