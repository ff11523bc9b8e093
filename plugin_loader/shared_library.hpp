#pragma once
// The platform's way to load a library at run time and find its exports.

#include <filesystem>
#include <string>

namespace plugin_loader {

// The loaded library, or null with the platform's reason in why.
void* open_library(const std::filesystem::path& file, std::string& why);
// The export of that name, or null.
void* library_export(void* library, const char* name);
void close_library(void* library);

} // namespace plugin_loader
