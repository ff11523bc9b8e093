#include "base/activity_log.hpp"

#include "base/services.hpp"
#include "text/short_string.hpp"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace keyword {

std::string ActivityLogLine(std::string_view date, std::string_view time, std::string_view entry) {
    std::string line;
    AppendShort(line, date);
    AppendShort(line, " ");
    AppendShort(line, time);
    AppendShort(line, " ");
    AppendShort(line, entry);
    line.resize(std::min(line.size(), kShortStringMax - 2));
    line += "\r\n";
    return line;
}

void WriteLog(THostHandle h, const std::string& logFileName, std::string_view entry) {
    if (logFileName.empty()) {
        return;
    }
    int32_t now = host::Now(h);
    std::string date = host::DateTextForLog(h, now);
    std::string time = host::TimeTextForLog(h, now);
    std::string line = ActivityLogLine(date, time, entry);
    // One open, one appending write and one close, so that the lines of
    // instances and boards that share the log never mix.
    int fd = ::open(logFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t written = ::write(fd, line.data(), line.size());
    static_cast<void>(written);
    ::close(fd);
}

} // namespace keyword
