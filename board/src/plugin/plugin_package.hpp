#pragma once
// The package files a plug-in instance names with PLUGNEXTDLL, and the ones
// the board expects it to name.

#include <cstdint>
#include <plugin_loader/plugin_library.hpp>
#include <string>
#include <vector>

namespace board {

// The package files that PLUGNEXTDLL names for an instance, in order.
std::vector<std::string> list_package(const plugin_loader::EntryPoints& entry, uint16_t h1,
                                      uint16_t h2);

// The package the board expects the plug-in to name.
const std::vector<std::string>& expected_package();

} // namespace board
