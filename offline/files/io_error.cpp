/*
 * Turns error numbers into the texts a caller sees, for opening a file as well as for streams.
 */
#include "files/io_error.hpp"

#include <cerrno>

namespace offline {

std::string IoErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

std::string StreamFailureText() {
    return IoErrorText(EIO);
}

std::optional<std::string> OpenForReading(const std::filesystem::path& path, std::ifstream& file) {
    // A successful call need not clear errno, so an old number could pass for this failure; one
    // still 0 afterwards counts as EIO.
    errno = 0;
    file.open(path, std::ios::binary);
    if (file.is_open()) {
        return std::nullopt;
    }
    return IoErrorText(errno != 0 ? errno : EIO);
}

} // namespace offline
