/*
 * Maps the three loader functions to dlopen, dlsym and dlclose.
 */
#include "shared_library.hpp"

#include <dlfcn.h>
#include <string>

namespace plugin_loader {

void* open_library(const std::filesystem::path& file, std::string& why) {
    // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, and
    // RTLD_LOCAL keeps the exports out of the symbol search of libraries loaded later.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = error ? error : "unknown error";
    }
    return library;
}

void* library_export(void* library, const char* name) {
    return dlsym(library, name);
}

void close_library(void* library) {
    dlclose(library);
}

} // namespace plugin_loader
