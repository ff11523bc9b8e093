#pragma once
#include <string>

namespace keyword {

struct PluginSettings {
    std::string cdDrives;    // drive letters of the board's CD-ROM drives
    std::string logFileName; // the activity log; empty switches logging off
};

// Reads "CD Drives" and then "Log File" from the plug-in's section of the
// settings file. A missing key, or one that holds "New Entry", is written back
// empty so that the board's operator finds it there, and reads as empty.
PluginSettings ReadPluginSettings();

} // namespace keyword
