#include "cli/board_options.hpp"

#include "calendar/calendar.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace board {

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
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("KWBOARD_PLUGIN"); env && *env) {
        return env;
    }
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "plugin" / "VEZOVAR.so").string();
}

void report_make(const BoardSite& site) {
    if (site.make_note()) {
        std::cerr << "kwboard: " << *site.make_note() << "\n";
    }
}

} // namespace board
