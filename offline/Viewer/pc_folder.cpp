/*
 * Checks a line as a drive folder by its characters alone, without asking the file system, and
 * rebuilds it in one form. PcFolder tests the drive prefix, then cuts the rest at separators and
 * passes each name to NameWindowsKeeps, which also turns away device names. One refused name
 * refuses the whole line.
 */
#include "pc_folder.hpp"

#include <algorithm>

namespace lorimax {

namespace {

bool Separator(char c) {
    return c == '\\' || c == '/';
}

// Works without the locale and leaves bytes outside a to z alone.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 name devices in every folder, whatever
// follows them after a dot.
bool DeviceName(std::string_view name) {
    // Without a dot, find gives npos and the whole name is the stem; NUL.txt gives NUL.
    const std::string_view stem = name.substr(0, name.find('.'));
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (SameLetters(stem, device)) {
            return true;
        }
    }
    return stem.size() == 4 &&
           (SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

bool NameWindowsKeeps(std::string_view name) {
    constexpr std::string_view kForbidden = "<>:\"|?*";
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    const bool forbidden = std::any_of(name.begin(), name.end(), [&](char c) {
        // Without the cast, a byte above 0x7F in a signed char would be negative and count as a
        // control character.
        return static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos;
    });
    return !forbidden && !DeviceName(name);
}

} // namespace

std::optional<std::string> PcFolder(std::string_view line) {
    const char drive = Upper(line.empty() ? '\0' : line.front());
    if (line.size() < 3 || drive < 'A' || drive > 'Z' || line[1] != ':' || !Separator(line[2])) {
        return std::nullopt;
    }
    std::string folder{drive, ':', '\\'};
    std::string_view rest = line.substr(3);
    while (!rest.empty()) {
        const auto end = std::find_if(rest.begin(), rest.end(), Separator);
        const std::string_view name(rest.data(), static_cast<std::size_t>(end - rest.begin()));
        if (!NameWindowsKeeps(name)) {
            return std::nullopt;
        }
        if (folder.size() > 3) {
            folder += '\\';
        }
        folder += name;
        // One separator may end the line; two in a row leave an empty name, refused above.
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    }
    return folder;
}

} // namespace lorimax
