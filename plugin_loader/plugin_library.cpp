/*
 * Turns a library file into a checked set of entry points: it opens the file, resolves nine
 * exports by name, runs the identity handshake and then asks for the package size. A failure after
 * the opening closes the library again and throws, so a constructed object holds a loaded library
 * until its destructor runs.
 */
#include "shared_library.hpp"

#include <array>
#include <cstring>
#include <plugin_loader/plugin_library.hpp>
#include <string>

namespace plugin_loader {
namespace {

constexpr std::array<const char*, 4> identity = {"Velmora Media", "Keyword Quarrix User Plug-In",
                                                 "04/07/96 @ 20:19 V2.0", "File Keyword Quarrix"};

template <typename Fn> void resolve(void* library, const char* name, Fn& fn) {
    void* symbol = library_export(library, name);
    if (symbol == nullptr) {
        throw LoadError(std::string("the plug-in has no entry point ") + name);
    }
    // The export takes the type of the field passed in; a lookup by name cannot check its real
    // signature.
    fn = reinterpret_cast<Fn>(symbol);
}

// The identity handshake: the four expected texts must come back as they were.
void check_identity(const EntryPoints& entry) {
    std::array<std::array<char, 64>, 4> texts{};
    for (size_t i = 0; i < texts.size(); ++i) {
        // At most 63 characters go into a zeroed buffer of 64, so the text stays terminated. The
        // plug-in gets these writable copies, not the constants.
        std::strncpy(texts[i].data(), identity[i], texts[i].size() - 1);
    }
    int16_t result = entry.verify(0, 0, 0, 0, 0, 0, texts[0].data(), texts[1].data(),
                                  texts[2].data(), texts[3].data());
    if (result != 0) {
        throw LoadError("the plug-in failed the identity handshake (PLUGDLLVERIFY gave " +
                        std::to_string(result) + ")");
    }
    // The texts are compared even after a result of zero, because the plug-in had the chance to
    // write into the buffers.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (std::strcmp(texts[i].data(), identity[i]) != 0) {
            throw LoadError("the plug-in changed its identity texts in the handshake");
        }
    }
}

} // namespace

PluginLibrary::PluginLibrary(const std::filesystem::path& file) {
    std::string why;
    library_ = open_library(file, why);
    if (library_ == nullptr) {
        throw LoadError("cannot load the plug-in " + file.string() + ": " + why);
    }
    try {
        resolve(library_, "PLUGTYPE", entry_.type);
        resolve(library_, "PLUGPROCESS", entry_.process);
        resolve(library_, "PLUGDESTROY", entry_.destroy);
        resolve(library_, "PLUGDATA", entry_.data);
        resolve(library_, "PLUGCOMMAND", entry_.command);
        resolve(library_, "PLUGNEXTDLL", entry_.next_package_file);
        resolve(library_, "PLUGDLLVERIFY", entry_.verify);
        resolve(library_, "PLUGDLLSIZE", entry_.package_size);
        resolve(library_, "PLUGUNIQUE", entry_.unique);
        check_identity(entry_);
        package_size_ = entry_.package_size(0, 0);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the library has to be closed here
        // before the exception goes on.
        close_library(library_);
        throw;
    }
}

PluginLibrary::~PluginLibrary() {
    close_library(library_);
}

void* PluginLibrary::symbol(const char* name) const {
    return library_export(library_, name);
}

} // namespace plugin_loader
