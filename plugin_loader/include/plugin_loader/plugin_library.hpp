#pragma once
// The plug-in library, loaded by path the way a board loads it: its entry
// points resolved by name and the identity handshake answered as it must be.
// The library stays loaded while the object lives.

#include <cstdint>
#include <filesystem>
#include <keyword/keyword.h>
#include <stdexcept>

namespace plugin_loader {

// The library does not load, lacks an entry point or answers the handshake
// wrongly; the message says which.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct EntryPoints {
    KW_PLUGTYPE_FN type = nullptr;
    KW_PLUGPROCESS_FN process = nullptr;
    KW_PLUGDESTROY_FN destroy = nullptr;
    KW_PLUGDATA_FN data = nullptr;
    KW_PLUGCOMMAND_FN command = nullptr;
    KW_PLUGNEXTDLL_FN next_package_file = nullptr;
    KW_PLUGDLLVERIFY_FN verify = nullptr;
    KW_PLUGDLLSIZE_FN package_size = nullptr;
    KW_PLUGUNIQUE_FN unique = nullptr;
};

class PluginLibrary {
  public:
    // Loads the library and checks its identity; throws LoadError.
    explicit PluginLibrary(const std::filesystem::path& file);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const EntryPoints& entry() const { return entry_; }
    int32_t package_size() const { return package_size_; }
    // Any other export by name, such as the entry points that do nothing;
    // null when the library has none of that name.
    void* symbol(const char* name) const;

  private:
    void* library_ = nullptr;
    EntryPoints entry_;
    int32_t package_size_ = 0;
};

} // namespace plugin_loader
