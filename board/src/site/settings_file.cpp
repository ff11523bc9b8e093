/*
 * Reads and rewrites two keys in one section of an INI file. Both directions take the file as a
 * list of lines and use the same helpers to recognise a section or a key, so what the reader finds
 * is what the writer replaces. The writer builds the complete new text in memory, copying the
 * lines it does not own, and then puts it in place of the old file in one call. Section and key
 * names match without regard to case.
 */
#include "site/settings_file.hpp"

#include "disk/caller_file.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "errors/board_error.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace board {
namespace {

constexpr const char* section_name = "File Keyword Quarrix";
constexpr const char* cd_drives_key = "CD Drives";
constexpr const char* log_file_key = "Log File";
constexpr const char* unset_value = "New Entry";

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Drops the carriage return too, which std::getline leaves on the lines of a DOS text file;
// without that, "]\r" would not close a section name.
std::string trimmed_end(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// "[Name]" gives "name"; nothing for a line that opens no section.
std::optional<std::string> section_of(const std::string& line) {
    std::string text = trimmed_end(line);
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] != '[' || text.back() != ']') {
        return std::nullopt;
    }
    return lower(text.substr(first + 1, text.size() - first - 2));
}

// The key of a "Key=Value" line, lower-cased; nothing for other lines.
std::optional<std::string> key_of(const std::string& line) {
    // Splits at the first "=", so a value may hold more of them. Blanks before the key are kept,
    // and so is a leading ";": ";CD Drives=D" has the key ";cd drives", matches nothing and stays
    // as it is.
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    return lower(trimmed_end(line.substr(0, equals)));
}

std::vector<std::string> lines_of(const BoardPaths& paths) {
    std::optional<std::string> bytes = read_sysop_file(paths.settings, settings_file_limit);
    std::vector<std::string> lines;
    // Without a file there are no bytes, so no lines: the reader then returns empty settings and
    // the writer starts a new file.
    std::istringstream in(bytes.value_or(""));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

PluginSettings read_plugin_settings(const BoardPaths& paths) {
    PluginSettings settings;
    bool in_section = false;
    for (const std::string& line : lines_of(paths)) {
        if (auto section = section_of(line)) {
            in_section = *section == lower(section_name);
            continue;
        }
        auto key = key_of(line);
        if (!in_section || !key) {
            continue;
        }
        // Only the end is trimmed; a blank right after the "=" stays part of the value. When a key
        // occurs twice, the later line wins.
        std::string value = trimmed_end(line.substr(line.find('=') + 1));
        value = value == unset_value ? std::string() : value;
        if (*key == lower(cd_drives_key)) {
            settings.cd_drives = value;
        } else if (*key == lower(log_file_key)) {
            settings.log_file = value;
        }
    }
    return settings;
}

void write_plugin_settings(const BoardPaths& paths, const PluginSettings& settings) {
    const std::vector<std::pair<std::string, std::string>> wanted = {
        {cd_drives_key, settings.cd_drives}, {log_file_key, settings.log_file}};
    // A value kept from the file is named as one given, so that the sysop
    // knows which line to mend.
    for (const auto& [key, value] : wanted) {
        // Checked before the file is read or written, so a refused value changes nothing. A line
        // break inside a value would otherwise start a line of its own, perhaps one that reads as
        // a section or another key.
        if (value.size() > 255 || std::any_of(value.begin(), value.end(), [](char c) {
                return std::iscntrl(static_cast<unsigned char>(c)) != 0;
            })) {
            throw BoardError("the plug-in's setting \"" + key + "\" in " + paths.settings.string() +
                             " has at most 255 characters and no control character");
        }
    }
    std::vector<std::string> lines = lines_of(paths);
    std::vector<std::string> out;
    std::vector<bool> written(wanted.size(), false);
    bool in_section = false;
    bool section_seen = false;
    // Adds the keys not yet written at the end of the section. The flags are shared by the whole
    // run, so a second section of the same name gets no second copy.
    auto finish_section = [&]() {
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (!written[i]) {
                out.push_back(wanted[i].first + "=" + wanted[i].second);
                written[i] = true;
            }
        }
    };
    for (const std::string& line : lines) {
        if (auto section = section_of(line)) {
            if (in_section) {
                finish_section();
            }
            in_section = *section == lower(section_name);
            section_seen = section_seen || in_section;
            out.push_back(line);
            continue;
        }
        auto key = key_of(line);
        size_t i = 0;
        // Stops at the index of the wanted key this line sets, or at wanted.size() when it sets
        // neither.
        while (in_section && key && i < wanted.size() && lower(wanted[i].first) != *key) {
            ++i;
        }
        if (in_section && key && i < wanted.size()) {
            // The first line of a key takes the new value; later ones are dropped, so one line per
            // key remains.
            if (!written[i]) {
                out.push_back(wanted[i].first + "=" + wanted[i].second);
                written[i] = true;
            }
            continue;
        }
        out.push_back(line);
    }
    // With no such section, its header goes last and the step below adds both keys under it. For
    // drives "DE" and no log, a missing file becomes "[File Keyword Quarrix]", "CD Drives=DE" and
    // "Log File=".
    if (!section_seen) {
        out.push_back(std::string("[") + section_name + "]");
        in_section = true;
    }
    if (in_section) {
        finish_section();
    }
    std::ostringstream text;
    for (const std::string& line : out) {
        text << line << "\n";
    }
    write_whole_file(Folder::open(paths.root), paths.settings.filename(), text.str());
}

std::string cd_drive_letters(const std::string& given) {
    std::string letters;
    // Keeps the order given and drops repeats: "ded" gives "DE". An empty text gives no letters
    // and is no error.
    for (char c : given) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (letter < 'A' || letter > 'Z') {
            throw BoardError("CD-ROM drives are drive letters A to Z, as in \"DE\"; not \"" +
                             given + "\"");
        }
        if (letters.find(letter) == std::string::npos) {
            letters.push_back(letter);
        }
    }
    return letters;
}

} // namespace board
