/*
 * Finds the log's name in the plug-in's settings, then tries the reasons it could not be written,
 * from the file itself to its folder and the disk, and returns the first that applies. Nothing is
 * opened for writing or created on the way.
 */
#include "site/activity_log_check.hpp"

#include "disk/folder.hpp"
#include "site/fault_point.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace board {
namespace {

// "Log File" of the plug-in's section of its settings file.
std::optional<std::string> log_file_named(const BoardPaths& paths) {
    std::ifstream settings(paths.settings, std::ios::binary);
    std::string line;
    bool in_section = false;
    while (std::getline(settings, line)) {
        // A line ending in CR LF keeps its CR after getline, which would spoil the heading
        // comparison and end up in the log's name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            // Every heading sets this anew, so a "Log File=" line in another section is passed
            // over.
            in_section = line == "[File Keyword Quarrix]";
        } else if (in_section && line.starts_with("Log File=")) {
            return line.substr(9);
        }
    }
    return std::nullopt;
}

std::string system_text(int error) {
    return std::strerror(error);
}

} // namespace

std::optional<std::string> activity_log_problem(const BoardPaths& paths) {
    std::optional<std::string> named = log_file_named(paths);
    if (!named || named->empty()) {
        return std::nullopt;
    }
    std::filesystem::path log(*named);
    struct stat st {};
    // A bare file name has no parent path and lies in the current folder.
    std::filesystem::path folder = log.parent_path().empty() ? "." : log.parent_path();
    if (::stat(log.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return log.string() + " is " + kind_of(st) + ", not a regular file";
        }
        if (::access(log.c_str(), W_OK) != 0) {
            return log.string() + ": " + system_text(errno);
        }
    } else if (::access(folder.c_str(), W_OK) != 0) {
        // The log is not there yet, so its folder must allow a new file.
        return "its folder " + folder.string() + ": " + system_text(errno);
    }
    struct statvfs disk {};
    if (int error = injected_error("activity-log")) {
        return log.string() + ": " + system_text(error);
    }
    // statvfs succeeds on a full disk and sets no error, so ENOSPC supplies the wording.
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) {
        return log.string() + ": " + system_text(ENOSPC);
    }
    return std::nullopt;
}

} // namespace board
