#pragma once
// The settings file as the platform keeps one: on Windows through the
// private-profile API, elsewhere as a profile file of the plug-in's own. Both
// read a key, write one and save what was written.

#ifdef _WIN32
#include "base/private_profile.hpp"
namespace keyword {
using SettingsFile = PrivateProfile;
}
#else
#include "base/profile_file.hpp"
namespace keyword {
using SettingsFile = ProfileFile;
}
#endif
