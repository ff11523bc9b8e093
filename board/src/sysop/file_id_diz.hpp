#pragma once
// The FILE_ID.DIZ that an author put at the top of an archive: the lines
// a board took a file's description from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace board {

// What is unpacked at most to find it in one archive, and of it: an archive
// of a few kilobytes may unpack to gigabytes before its FILE_ID.DIZ.
inline constexpr uint64_t archive_bytes_looked_through = 32 << 20;
inline constexpr size_t diz_bytes = 16 * 1024;

struct ArchiveDescription {
    std::optional<std::vector<std::string>> lines; // nothing: no FILE_ID.DIZ found
    bool given_up = false; // it may lie past what was unpacked to look for it
};

// The lines of the FILE_ID.DIZ at the top of an archive that libarchive
// reads (ZIP, 7-Zip, RAR, LHA, CAB, tar, cpio, ISO 9660; compressed or
// not); nothing for a file that is no such archive or holds none. The first
// entries only are looked at, the first diz_bytes of the description, and
// the archive only as far as archive_bytes_looked_through unpacks it.
ArchiveDescription file_id_diz(const std::filesystem::path& archive);

} // namespace board
