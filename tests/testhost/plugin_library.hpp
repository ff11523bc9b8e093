#pragma once
// The real plug-in library, loaded at run time by the loader the board uses.

#include <plugin_loader/plugin_library.hpp>

namespace testhost {

// The library built beside the tests, loaded once per process.
const plugin_loader::PluginLibrary& LoadedPlugin();

} // namespace testhost
