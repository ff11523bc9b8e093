/*
 * Looks for a reason why the log named in the plug-in's settings could not be written, and returns
 * the first one found as text for the sysop. It only inspects the file, its folder and the disk's
 * free space; it never opens the log.
 */
#include "site/activity_log_check.hpp"

#include "disk/fault_point.hpp"
#include "disk/folder.hpp"
#include "errors/board_error.hpp"
#include "site/settings_file.hpp"

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

namespace board {
namespace {

// Copied into a string at once, as a later strerror call may overwrite its buffer.
std::string system_text(int error) {
    return std::strerror(error);
}

} // namespace

std::optional<std::string> activity_log_problem(const BoardPaths& paths) {
    std::string named;
    try {
        named = read_plugin_settings(paths).log_file;
    } catch (const BoardError& e) {
        return std::string("its settings file: ") + e.what();
    }
    if (named.empty()) {
        return std::nullopt;
    }
    std::filesystem::path log(named);
    struct stat st {};
    // A bare name such as "activity.log" has no parent path, so the current folder is checked.
    std::filesystem::path folder = log.parent_path().empty() ? "." : log.parent_path();
    // An existing log must itself be writable; when stat fails, the folder must be, since the log
    // would have to be created there.
    if (::stat(log.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return log.string() + " is " + kind_of(st) + ", not a regular file";
        }
        if (::access(log.c_str(), W_OK) != 0) {
            return log.string() + ": " + system_text(errno);
        }
    } else if (::access(folder.c_str(), W_OK) != 0) {
        return "its folder " + folder.string() + ": " + system_text(errno);
    }
    struct statvfs disk {};
    if (int error = injected_error("activity-log")) {
        return log.string() + ": " + system_text(error);
    }
    // f_bavail counts the blocks open to ordinary users. If statvfs itself fails, no problem is
    // reported.
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) {
        return log.string() + ": " + system_text(ENOSPC);
    }
    return std::nullopt;
}

} // namespace board
