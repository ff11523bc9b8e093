#pragma once
// Reads a file from a caller's folder, which the caller may have planted: it
// is opened only when it is a regular file, never through a link, and read
// only up to a limit. A file the sysop keeps is read within a limit too.

#include "disk/folder.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace board {

// The file's bytes; nothing when there is no such file. Throws DiskError
// naming what stands there instead (a link, a FIFO, a file over the limit).
std::optional<std::string> read_caller_file(const Folder& folder, const std::string& name,
                                            size_t limit);

// The same for a file of the sysop's, where a link is the sysop's too: opened
// without waiting on a FIFO, read only when it is a regular file.
std::optional<std::string> read_sysop_file(const std::filesystem::path& path, size_t limit);

} // namespace board
