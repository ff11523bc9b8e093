#include "shared_library.hpp"

#include <string>
#include <windows.h>

namespace plugin_loader {

// A bare file name is looked for beside the program first, and the DLLs the
// library imports (ALCHEMW.DLL) there too.
void* open_library(const std::filesystem::path& file, std::string& why) {
    HMODULE library = LoadLibraryA(file.string().c_str());
    if (library == nullptr) {
        why = "error " + std::to_string(GetLastError());
    }
    return reinterpret_cast<void*>(library);
}

void* library_export(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace plugin_loader
