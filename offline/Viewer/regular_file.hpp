#pragma once

#include "files/file_bytes.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace lorimax {

// Why a file that lorimax reads could not be taken.
enum class FileFault {
    Missing,
    AccessDenied,
    Folder,
    NotRegular, // a device, a pipe or a socket: reading it could block or never end
    TooLarge,
    OutOfMemory,
    ReadFailed,
};

struct FileRead {
    offline::FileBytes bytes;
    std::optional<FileFault> fault;
    int errorNumber = 0; // for ReadFailed
};

// Reads a regular file whole into memory, at most limit bytes. Anything else under that name is
// refused without being read, and opening a pipe does not wait for a writer. A read that fails
// part way keeps the bytes before it, with bytes.failed set.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

} // namespace lorimax
