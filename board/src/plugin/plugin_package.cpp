#include "plugin/plugin_package.hpp"

#include <array>

namespace board {

std::vector<std::string> list_package(const plugin_loader::EntryPoints& entry, uint16_t h1,
                                      uint16_t h2) {
    std::vector<std::string> names;
    // The plug-in stops after its four files; the bound keeps a faulty one
    // from holding the line.
    for (int i = 0; i < 16; ++i) {
        std::array<char, 64> first{};
        std::array<char, 64> second{};
        if (entry.next_package_file(h1, h2, first.data(), 0, second.data(), 0) == 0) {
            break;
        }
        first.back() = 0;
        names.emplace_back(first.data());
    }
    return names;
}

const std::vector<std::string>& expected_package() {
    static const std::vector<std::string> names = {"VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE",
                                                   "LORIMAX.HLP"};
    return names;
}

} // namespace board
