/*
 * Loads a shared library through dlopen with its symbols bound up front, so an unresolved one
 * throws here and not mid-test.
 */
#include "loaded_library.hpp"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace testhost {

void* LoadLibraryAt(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    }
    return library;
}

void* ExportOf(void* library, const char* name) {
    return dlsym(library, name);
}

} // namespace testhost
