/*
 * Wraps file descriptor calls in two sets, one for Windows and one for POSIX, of which the
 * preprocessor picks one behind the same signatures. A descriptor from OpenForReading or OpenNew
 * belongs to the caller, who hands it to the other calls and ends with Close. ReadAt and Write may
 * handle fewer bytes than asked, so a caller that needs the whole length has to loop.
 */
#include "files/native_file.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace offline::native {

#ifdef _WIN32

int OpenForReading(const std::filesystem::path& path) {
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int OpenNew(const std::filesystem::path& path) {
    // Without _O_BINARY the runtime would write each LF as CR LF, so a text that already has CR LF
    // would end its lines with CR CR LF.
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int Close(int fd) {
    return ::_close(fd);
}

std::optional<Facts> FactsOf(int fd) {
    struct _stat64 facts {};
    if (::_fstat64(fd, &facts) != 0) {
        return std::nullopt;
    }
    // Devices such as NUL and CON, and pipes, are character devices or FIFOs here too.
    return Facts{(facts.st_mode & _S_IFMT) == _S_IFDIR, (facts.st_mode & _S_IFMT) == _S_IFREG,
                 static_cast<std::uint64_t>(facts.st_size)};
}

std::ptrdiff_t ReadAt(int fd, char* into, std::size_t length, std::uint64_t offset) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    // The 64-bit offset goes over in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // A DWORD has 32 bits, so a longer length is capped at 1 GiB rather than losing its high bits.
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    if (!::ReadFile(file, into, asked, &got, &at)) {
        // A read that starts at the end fails with this code, where pread returns 0; both sets
        // must answer alike.
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        errno = EIO;
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t Write(int fd, const char* bytes, std::size_t length) {
    return ::_write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(length, 1u << 30)));
}

int Sync(int fd) {
    return ::_commit(fd);
}

bool MayWrite(const std::filesystem::path& path) {
    return ::_waccess(path.c_str(), 2) == 0;
}

// NTFS keeps a rename in its own journal; a folder has no descriptor to sync.
void SyncFolder(const std::filesystem::path&) {}

#else

int OpenForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int OpenNew(const std::filesystem::path& path) {
    // The mode counts only when the file is created, and the umask may take rights away from it.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int Close(int fd) {
    return ::close(fd);
}

std::optional<Facts> FactsOf(int fd) {
    struct stat facts {};
    if (::fstat(fd, &facts) != 0) {
        return std::nullopt;
    }
    return Facts{S_ISDIR(facts.st_mode), S_ISREG(facts.st_mode),
                 static_cast<std::uint64_t>(facts.st_size)};
}

std::ptrdiff_t ReadAt(int fd, char* into, std::size_t length, std::uint64_t offset) {
    return ::pread(fd, into, length, static_cast<off_t>(offset));
}

std::ptrdiff_t Write(int fd, const char* bytes, std::size_t length) {
    return ::write(fd, bytes, length);
}

int Sync(int fd) {
    return ::fsync(fd);
}

bool MayWrite(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace offline::native
