/*
 * Fetches the settings through one SettingsFile and fills in blank entries for the operator.
 * ReadKey may write while it reads, which is why ReadPluginSettings saves only after the last key.
 */
#include "base/plugin_settings.hpp"

#include "base/settings_file.hpp"

#include <cstdlib>

namespace keyword {
namespace {

constexpr const char* kSection = "File Keyword Quarrix";
constexpr const char* kUnset = "New Entry";

std::string ReadKey(SettingsFile& profile, const char* key) {
    std::string value = profile.Read(kSection, key).value_or(kUnset);
    if (value == kUnset) {
        // An empty value differs from kUnset, so a key once blanked is not written again on later
        // runs.
        profile.Write(kSection, key, "");
        return {};
    }
    return value;
}

} // namespace

PluginSettings ReadPluginSettings() {
    SettingsFile profile(SettingsFilePath());
    PluginSettings settings;
    settings.cdDrives = ReadKey(profile, "CD Drives");
    settings.logFileName = ReadKey(profile, "Log File");
    // A settings file that cannot be written leaves the values empty all the
    // same; the instance goes on.
    profile.Save();
    return settings;
}

std::string SettingsFilePath() {
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    const char* dir = std::getenv("VELMORA_PROFILE_DIR");
    // The "." also keeps path from being empty, which back() below needs.
    std::string path = dir && *dir ? dir : ".";
    if (path.back() != kSeparator && path.back() != '/') {
        path += kSeparator;
    }
    return path + "Velmora.ini";
}

} // namespace keyword
