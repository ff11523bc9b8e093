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

// Where the plug-in keeps "Velmora.ini": the folder named by
// VELMORA_PROFILE_DIR when set and not empty, else the working directory. The
// name stays in the bytes it was given, which Windows reads in its code page.
std::string SettingsFilePath();

} // namespace keyword
