// kwboard: the reference board host of the keyword search.

#include "cli/board_user.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"

#include <iostream>
#include <sys/stat.h>

int main(int argc, char** argv) {
    CLI::App app{
        "kwboard - a bulletin board that runs the keyword search plug-in (VEZOVAR) for "
        "its callers.\n\nMake a board with \"create\", add callers with \"caller add\", "
        "and let them call with \"call\": a search writes the caller's results file, "
        "which \"results\" shows; \"tag\" tags files in it as the caller's Keyword "
        "Vantrel does, and \"call --tagged\" fetches them. \"serve\" puts the board on the "
        "line: a telnet server whose callers log in with a password (\"caller passwd\") and "
        "carry their files by ZMODEM (docs/line.md).\n\nStock it with your own files: "
        "\"drive set\" maps a DOS drive letter to a folder, \"conference add\" and "
        "\"library add\" lay out the board, \"library import\" records a library's "
        "folder. \"check\" reports what needs you and \"backup\" copies the "
        "database; docs/sysop.md has the whole way."};
    // Whatever the board's process makes (the plug-in's activity log, the files
    // rz receives, SQLite's) is the board user's alone, like what the board
    // makes itself.
    ::umask(077);
    app.require_subcommand(1);
    board::add_create_command(app);
    board::add_caller_commands(app);
    board::add_call_command(app);
    board::add_results_command(app);
    board::add_tag_command(app);
    board::add_serve_command(app);
    board::add_drive_commands(app);
    board::add_conference_commands(app);
    board::add_library_commands(app);
    board::add_file_commands(app);
    board::add_forward_commands(app);
    board::add_settings_commands(app);
    board::add_upkeep_commands(app);
    board::remember_command_line(argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const board::BoardError& e) {
        std::cerr << "kwboard: " << e.what() << "\n";
        return e.exit_code();
    } catch (const std::exception& e) {
        // The standard library's own failures (a folder that cannot be
        // listed, memory) end the same way.
        std::cerr << "kwboard: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
