#include "base/plugin_settings.hpp"

#include "base/profile_file.hpp"

namespace keyword {
namespace {

constexpr const char* kSection = "File Keyword Quarrix";
constexpr const char* kUnset = "New Entry";

std::string ReadKey(ProfileFile& profile, const char* key) {
    std::string value = profile.Read(kSection, key).value_or(kUnset);
    if (value == kUnset) {
        profile.Write(kSection, key, "");
        return {};
    }
    return value;
}

} // namespace

PluginSettings ReadPluginSettings() {
    ProfileFile profile(SettingsFilePath());
    PluginSettings settings;
    settings.cdDrives = ReadKey(profile, "CD Drives");
    settings.logFileName = ReadKey(profile, "Log File");
    // A settings file that cannot be written leaves the values empty all the
    // same; the instance goes on.
    profile.Save();
    return settings;
}

} // namespace keyword
