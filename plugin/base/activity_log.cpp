#include "base/activity_log.hpp"

#include "base/append_file.hpp"
#include "base/services.hpp"
#include "text/short_string.hpp"

#include <algorithm>

namespace keyword {

std::string ActivityLogLine(std::string_view date, std::string_view time, std::string_view entry) {
    std::string line;
    AppendShort(line, date);
    AppendShort(line, " ");
    AppendShort(line, time);
    AppendShort(line, " ");
    AppendShort(line, entry);
    line.resize(std::min(line.size(), kShortStringMax - 2));
    // The caller's name and search text come as the caller typed them: a line
    // end or another control character in them must not start a line of its
    // own or hide in this one.
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 32 || c == 127; }, '?');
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
    // One line, one write: the lines of instances and boards that share the
    // log never mix.
    AppendToFile(logFileName, line);
}

} // namespace keyword
