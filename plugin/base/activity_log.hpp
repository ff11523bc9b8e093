#pragma once
#include "base/host_handle.hpp"

#include <string>
#include <string_view>

namespace keyword {

// Appends one line to the activity log: the host's date and time of now, a
// blank each, the entry and CR LF. An entry that would make the line longer
// than 255 characters is cut so that the line end still fits, and every
// control character before the line end (below 32, and 127) is written as
// "?". A log that cannot be opened drops the entry; an empty log name logs
// nothing.
void WriteLog(THostHandle h, const std::string& logFileName, std::string_view entry);

// The line as it goes into the log, line end included.
std::string ActivityLogLine(std::string_view date, std::string_view time, std::string_view entry);

} // namespace keyword
