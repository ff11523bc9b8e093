/*
 * Turns a system error number into a DiskError that carries both its text and the number itself.
 */
#include "disk/disk_error.hpp"

#include <cerrno>
#include <cstring>

namespace board {

bool DiskError::out_of_space() const {
    return error_number_ == ENOSPC || error_number_ == EDQUOT;
}

void throw_disk_error(const std::string& what, int error_number) {
    throw DiskError(what + ": " + std::strerror(error_number), error_number);
}

} // namespace board
