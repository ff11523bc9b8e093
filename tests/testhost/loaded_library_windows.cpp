#include "loaded_library.hpp"

#include <stdexcept>
#include <string>
#include <windows.h>

namespace testhost {

// Loaded by name alone: Windows finds it beside the program, and the
// ALCHEMW.DLL it imports from there too.
void* LoadLibraryAt(const char* path) {
    HMODULE library = LoadLibraryA(path);
    if (!library) {
        throw std::runtime_error(std::string("cannot load the plug-in ") + path + ": error " +
                                 std::to_string(GetLastError()));
    }
    return reinterpret_cast<void*>(library);
}

void* ExportOf(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

} // namespace testhost
