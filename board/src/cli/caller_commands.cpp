#include "calendar/calendar.hpp"
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

std::string limit_text(int64_t value, int64_t marker) {
    return value == marker ? "none" : std::to_string(value);
}

void show_caller(const std::string& folder, const std::string& login) {
    BoardSite site(folder, Clock(), BoardSite::Access::read);
    report_make(site);
    auto caller = site.callers().find(login);
    if (!caller) {
        throw BoardError("no caller \"" + login + "\" on this board");
    }
    const Account& a = caller->account;
    std::cout << caller->login << ": " << shown(caller->first_name) << " "
              << shown(caller->second_name) << "\n"
              << "  terms: ";
    for (const std::string& t : caller->terms) {
        std::cout << shown(t) << " ";
    }
    std::cout << "\n  files up/down " << a.files_uploaded << "/" << a.files_downloaded
              << ", files ratio " << limit_text(a.files_ratio, KW_NO_RATIO) << "\n"
              << "  bytes up/down " << a.bytes_uploaded << "/" << a.bytes_downloaded
              << ", bytes ratio " << limit_text(a.bytes_ratio, KW_NO_RATIO) << "\n"
              << "  byte allowance " << limit_text(a.byte_allowance[0], KW_NO_LIMIT) << " / "
              << limit_text(a.byte_allowance[1], KW_NO_LIMIT) << " / "
              << limit_text(a.byte_allowance[2], KW_NO_LIMIT) << ", credit "
              << limit_text(a.credit, KW_NO_LIMIT) << "\n"
              << "  last call " << caller_date_text(caller->last_call) << " "
              << time_text(caller->last_call) << ", downloads "
              << site.callers().download_count(caller->id) << "\n"
              << "  folder " << shown(site.paths().resolve(caller->folder).string()) << "\n";
}

} // namespace

void add_caller_commands(CLI::App& app) {
    struct Options {
        std::string folder;
        CallerRow caller;
        std::string last_call;
    };
    auto o = std::make_shared<Options>();
    CLI::App* callers = app.add_subcommand("caller", "Add a caller to a board, or show one.");
    callers->require_subcommand(1);

    CLI::App* add = callers->add_subcommand(
        "add", "Add a caller: names, the terms of download flags the caller meets, the account. "
               "Limits left out mean no limit.");
    add->add_option("--board", o->folder, "Folder of the board")->required();
    add->add_option("--login", o->caller.login, "Login: 1 to 20 letters, digits, - or _")
        ->required();
    add->add_option("--first", o->caller.first_name, "First part of the name")->required();
    add->add_option("--second", o->caller.second_name, "Second part of the name")->required();
    add->add_option("--term", o->caller.terms, "A term the caller meets (repeatable)");
    Account& a = o->caller.account;
    const auto word = CLI::Range(int64_t(0), int64_t(65535));
    const auto ratio = CLI::Range(int64_t(0), int64_t(KW_NO_RATIO));
    const auto amount = CLI::Range(int64_t(INT32_MIN) + 1, int64_t(INT32_MAX));
    add->add_option("--files-uploaded", a.files_uploaded, "Files uploaded")->check(word);
    add->add_option("--files-downloaded", a.files_downloaded, "Files downloaded")->check(word);
    add->add_option("--files-ratio", a.files_ratio, "Files ratio")->check(ratio);
    add->add_option("--bytes-ratio", a.bytes_ratio, "Bytes ratio")->check(ratio);
    add->add_option("--bytes-uploaded", a.bytes_uploaded, "Bytes uploaded")->check(amount);
    add->add_option("--bytes-downloaded", a.bytes_downloaded, "Bytes downloaded")->check(amount);
    add->add_option("--allowance", a.byte_allowance[0], "Byte allowance")->check(amount);
    add->add_option("--allowance2", a.byte_allowance[1], "Second byte allowance")->check(amount);
    add->add_option("--allowance3", a.byte_allowance[2], "Third byte allowance")->check(amount);
    add->add_option("--credit", a.credit, "Credit in cents")->check(amount);
    add->add_option("--last-call", o->last_call, "Last call, \"YYYY-MM-DD HH:MM\"");
    add->add_option("--folder", o->caller.folder,
                    "The caller's folder (default: callers/<login> of the board)");
    add->callback([o]() {
        BoardSite site(o->folder, Clock());
        report_make(site);
        CallerRow caller = o->caller;
        caller.last_call = o->last_call.empty() ? site.clock().now() : clock_of(o->last_call).now();
        add_caller(site.paths(), site.callers(), caller);
        std::cout << "Caller " << caller.login << " added.\n";
    });

    auto shown = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* show = callers->add_subcommand("show", "Show a caller's account and downloads.");
    show->add_option("--board", shown->first, "Folder of the board")->required();
    show->add_option("--login", shown->second, "Login of the caller")->required();
    show->callback([shown]() { show_caller(shown->first, shown->second); });
}

} // namespace board
