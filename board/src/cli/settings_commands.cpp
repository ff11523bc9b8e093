/*
 * Shows and changes settings that live in two stores: the board's database holds the system name,
 * the default download flag and the code page, and the plug-in's settings file holds the CD drives
 * and the log file. Changing them reads the current values, lays the given options over them,
 * checks the result and then writes only the groups that an option touched. Showing them reads the
 * same sources with read access.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "db/code_page_setting.hpp"
#include "errors/board_error.hpp"
#include "line/ssh_host_key.hpp"
#include "site/board_site.hpp"
#include "site/settings_file.hpp"
#include "sysop/record_limits.hpp"
#include "text/code_page.hpp"
#include "text/expression_check.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

// An empty optional means the option was not given and the setting stays. A given empty string is
// a value of its own: --dl-flag "" opens the default to every caller, --log-file "" turns logging
// off.
struct SettingsOptions {
    std::string folder;
    std::optional<std::string> system_name;
    std::optional<std::string> dl_flag;
    std::optional<std::string> cd_drives;
    std::optional<std::string> log_file;
    std::optional<long> code_page;
};

// Empty settings are printed as words in brackets, so that a blank value is not taken for output
// that went missing.
void show(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    BoardSettings board = site.board().settings();
    PluginSettings plugin = read_plugin_settings(site.paths());
    std::cout << "System name       " << shown(board.system_name) << "\n"
              << "Default DL flag   "
              << (board.dl_flag.empty() ? "(empty: every caller)" : shown(board.dl_flag)) << "\n"
              << "CD Drives         "
              << (plugin.cd_drives.empty() ? "(none)" : shown(plugin.cd_drives)) << "\n"
              << "Log File          "
              << (plugin.log_file.empty() ? "(empty: nothing is logged)" : shown(plugin.log_file))
              << "\n"
              << "Code page         " << CodePageSetting(site.database()).number() << "\n"
              << "Database          " << site.paths().database.string() << "\n"
              << "Settings file     " << site.paths().settings.string() << "\n"
              << "SSH host key      "
              << host_key_fingerprint(site.paths())
                     .value_or("(none yet: made at the first \"serve --ssh\")")
              << "\n";
}

// Every check stands before the first write, so a refused value leaves all the settings as they
// were. Keep new checks above the writes.
void set(const SettingsOptions& o) {
    if (o.code_page && !offline::CodePageNumbered(*o.code_page)) {
        throw BoardError("--code-page takes 437 (DOS) or 1252 (Windows), not " +
                         std::to_string(*o.code_page));
    }
    SysopBoard site(o.folder);
    BoardSettings board = site.board().settings();
    // The stored value fills in for an option not given. What is checked below is this merged
    // value, so a stored one is checked again too.
    board.system_name = o.system_name.value_or(board.system_name);
    board.dl_flag = o.dl_flag.value_or(board.dl_flag);
    check_field("the system name", board.system_name, 255);
    check_expression("the board's default download flag", board.dl_flag);
    PluginSettings plugin = read_plugin_settings(site.paths());
    plugin.cd_drives = cd_drive_letters(o.cd_drives.value_or(plugin.cd_drives));
    plugin.log_file = o.log_file.value_or(plugin.log_file);
    // An empty path also counts as relative, so it is ruled out first and stays empty. Run from
    // /srv/bbs, "kw.log" is stored as "/srv/bbs/kw.log".
    if (!plugin.log_file.empty() && std::filesystem::path(plugin.log_file).is_relative()) {
        // The plug-in opens the log from whatever folder kwboard runs in.
        plugin.log_file = std::filesystem::absolute(plugin.log_file).string();
    }
    // Both keys are written together; the one not given carries the value read above.
    if (o.cd_drives || o.log_file) {
        write_plugin_settings(site.paths(), plugin);
    }
    if (o.system_name || o.dl_flag) {
        site.board().put_settings(board);
    }
    if (o.code_page) {
        CodePageSetting(site.database()).set(*o.code_page);
    }
    std::cout << "Settings changed.\n";
}

} // namespace

void add_settings_commands(CLI::App& app) {
    CLI::App* settings = app.add_subcommand(
        "settings", "Show or change the board's settings: its name and default download flag "
                    "(in the database) and the plug-in's Velmora.ini keys.");
    // Without "show" or "set" after it, "settings" is a parse error, which main hands to CLI11 to
    // report.
    settings->require_subcommand(1);

    auto sh = std::make_shared<std::string>();
    CLI::App* show_command = settings->add_subcommand("show", "Show the settings.");
    add_board_option(*show_command, *sh);
    show_command->callback([sh]() { show(*sh); });

    auto s = std::make_shared<SettingsOptions>();
    CLI::App* set_command = settings->add_subcommand("set", "Change settings; others stay.");
    add_board_option(*set_command, s->folder);
    set_command->add_option("--system-name", s->system_name, "The board's name callers read");
    set_command->add_option("--dl-flag", s->dl_flag,
                            "The default download-flag expression, for conferences and "
                            "libraries without their own (empty: every caller)");
    set_command->add_option("--cd-drives", s->cd_drives,
                            "Drive letters of the CD-ROM drives, as DE (\"CD Drives\")");
    set_command->add_option("--log-file", s->log_file,
                            "The plug-in's activity log (\"Log File\"; empty: nothing is logged)");
    // No range is checked here: set() tests the number itself, before it opens the board.
    set_command->add_option("--code-page", s->code_page,
                            "The code page of the board's texts, 437 (DOS, the default) or 1252 "
                            "(Windows): their bytes stay as they are, the sysop's commands show "
                            "them in UTF-8 at a UTF-8 terminal");
    set_command->callback([s]() { set(*s); });
}

} // namespace board
