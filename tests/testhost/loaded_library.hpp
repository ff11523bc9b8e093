#pragma once
// A library loaded at run time the way the platform's board hosts load one,
// kept loaded until the process ends.

namespace testhost {

// Throws std::runtime_error, with the platform's reason, when it cannot load.
void* LoadLibraryAt(const char* path);

// The library's export of that name, or null.
void* ExportOf(void* library, const char* name);

} // namespace testhost
