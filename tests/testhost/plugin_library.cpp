#include "plugin_library.hpp"

namespace testhost {

const plugin_loader::PluginLibrary& LoadedPlugin() {
    // Kept loaded for the whole run, so that leak reports can still name the
    // plug-in's code.
    static const auto* library = new plugin_loader::PluginLibrary(KEYWORD_PLUGIN_PATH);
    return *library;
}

} // namespace testhost
