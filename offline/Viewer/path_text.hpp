#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace lorimax {

// A file name that Qt gives (a dialog, a drop, the command line) as a path of this system: on
// Windows its wide name with backslashes, elsewhere the file system's bytes.
std::filesystem::path PathOf(const QString& name);

// A path as UTF-8 for the caller's messages; never fails, whatever the name holds.
std::string PathText(const std::filesystem::path& path);

} // namespace lorimax
