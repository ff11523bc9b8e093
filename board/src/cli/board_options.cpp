#include "cli/board_options.hpp"

#include "calendar/calendar.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"

#include <cstdlib>
#include <filesystem>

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

// The plug-in loader is shared with the test host and has its own error.
plugin_loader::PluginLibrary load_plugin(const std::string& file) {
    try {
        return plugin_loader::PluginLibrary(file);
    } catch (const plugin_loader::LoadError& e) {
        throw BoardError(e.what());
    }
}

} // namespace board
