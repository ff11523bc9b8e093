#include "cli/board_options.hpp"

#include "calendar/calendar.hpp"
#include "cli/board_user.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace board {

SysopBoard::SysopBoard(const std::string& folder, Access access)
    : BoardSite(folder, Clock(), access) {
    report_make(*this);
}

CLI::Option* add_board_option(CLI::App& command, std::string& folder) {
    return command.add_option("--board", folder, "Folder of the board")
        ->required()
        ->each(require_board_owner);
}

int64_t limit_of(const std::string& option, const std::string& text, int64_t low, int64_t high,
                 int64_t marker) {
    // The word is tested before the range, so the marker may lie outside it. With low 0, high 100
    // and marker -1, "none" gives -1, while typing "-1" or "101" throws.
    if (text == "none") {
        return marker;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        throw BoardError(option + " takes a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", or none; not \"" + text + "\"");
    }
    return value;
}

std::string limit_text(int64_t value, int64_t marker) {
    return value == marker ? "none" : std::to_string(value);
}

CLI::Option* add_plugin_option(CLI::App& command, std::string& plugin) {
    return command.add_option(
        "--plugin", plugin,
        "The plug-in library (default: $KWBOARD_PLUGIN, else the VEZOVAR.so "
        "beside kwboard: ../lib/keyword/ installed, ../plugin/ in the build)");
}

CLI::Option* add_now_option(CLI::App& command, std::string& now) {
    return command.add_option("--now", now,
                              "Run the board's clock at this moment, \"YYYY-MM-DD HH:MM\"");
}

Clock clock_of(const std::string& now) {
    if (now.empty()) {
        return Clock();
    }
    auto when = parse_date_time(now);
    if (!when) {
        throw BoardError("--now takes \"YYYY-MM-DD HH:MM\", not \"" + now + "\"");
    }
    return Clock(*when);
}

std::string plugin_path(const std::string& given) {
    // A path from the option or the environment is returned as it stands; the file test further
    // down covers just the two places derived from this program's location.
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("KWBOARD_PLUGIN"); env && *env) {
        return env;
    }
    std::error_code error;
    // For a program at /opt/kw/bin/kwboard the folder is /opt/kw/bin, and its parent leads to
    // /opt/kw/lib/keyword/VEZOVAR.so.
    auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    // The build tree keeps the plug-in in plugin/ beside board/; an installed
    // tree in lib/keyword/ beside bin/.
    const std::filesystem::path beside[] = {folder.parent_path() / "plugin" / "VEZOVAR.so",
                                            folder.parent_path() / "lib" / "keyword" /
                                                "VEZOVAR.so"};
    for (const std::filesystem::path& file : beside) {
        if (std::filesystem::is_regular_file(file, error)) {
            return file.string();
        }
    }
    throw BoardError("no plug-in beside kwboard (looked for " + beside[0].string() + " and " +
                     beside[1].string() +
                     "); name it with --plugin FILE or in the environment as KWBOARD_PLUGIN");
}

void report_make(const BoardSite& site, std::ostream& out) {
    if (site.make_note()) {
        out << "kwboard: " << *site.make_note() << "\n";
    }
}

// The plug-in loader is shared with the test host and has its own error.
plugin_loader::PluginLibrary load_plugin(const std::string& file) {
    try {
        return plugin_loader::PluginLibrary(file);
    } catch (const plugin_loader::LoadError& e) {
        throw BoardError(e.what());
    }
}

CallerRow existing_caller(BoardSite& site, const std::string& login) {
    auto caller = site.callers().find(login);
    if (!caller) {
        throw BoardError("no caller \"" + login +
                         "\" on this board (kwboard caller list shows "
                         "them)");
    }
    return *caller;
}

} // namespace board
