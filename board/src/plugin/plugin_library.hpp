#pragma once
// The plug-in library, loaded by path, its entry points resolved by name.

#include <filesystem>
#include <keyword/keyword.h>
#include <string>
#include <vector>

namespace board {

struct PluginEntryPoints {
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
    // Loads the library and checks its identity; throws BoardError when it
    // does not load, lacks an entry point or answers the handshake wrongly.
    explicit PluginLibrary(const std::filesystem::path& file);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const PluginEntryPoints& entry() const { return entry_; }
    int32_t package_size() const { return package_size_; }

  private:
    void* library_ = nullptr;
    PluginEntryPoints entry_;
    int32_t package_size_ = 0;
};

// The package files that PLUGNEXTDLL names for an instance, in order.
std::vector<std::string> list_package(const PluginEntryPoints& entry, uint16_t h1, uint16_t h2);

// The package the board expects the plug-in to name.
const std::vector<std::string>& expected_package();

} // namespace board
