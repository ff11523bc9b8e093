#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace offline {

// The few file calls that POSIX and Windows spell differently, on the descriptors of the C
// runtime. Each failure leaves its reason in errno.
namespace native {

// For reading as bytes; opening a pipe does not wait for a writer, and no terminal becomes the
// program's.
int OpenForReading(const std::filesystem::path& path);
// For writing as bytes, created or emptied, readable and writable by its owner and readable by
// others where the system has such rights.
int OpenNew(const std::filesystem::path& path);
int Close(int fd);

struct Facts {
    bool folder = false;
    bool regular = false;
    std::uint64_t size = 0;
};
std::optional<Facts> FactsOf(int fd);

// At an offset, without moving a shared position, so that parts of one file are read side by
// side. Returns the bytes read, 0 at the end, -1 on failure.
std::ptrdiff_t ReadAt(int fd, char* into, std::size_t length, std::uint64_t offset);
std::ptrdiff_t Write(int fd, const char* bytes, std::size_t length);
// Puts the file's bytes on the medium.
int Sync(int fd);

// False when the program may not write the file.
bool MayWrite(const std::filesystem::path& path);
// Makes a rename in the folder durable where the system needs that asked of the folder; a
// folder that cannot be synced is left as the system keeps it.
void SyncFolder(const std::filesystem::path& folder);

} // namespace native

} // namespace offline
