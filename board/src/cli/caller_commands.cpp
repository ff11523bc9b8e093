/*
 * Builds the "caller" command group and carries out its add, set, passwd, list and show actions on
 * the board's database. Parsing only fills option objects. The callback of the chosen subcommand
 * then opens the board at the given folder, reads or builds a CallerRow and stores or prints it.
 * The two commands that only print open the board for reading. The account limits are driven by
 * the table account_ranges(): one function turns it into options and another applies what was
 * given, so add and set offer the same limits.
 */
#include "calendar/calendar.hpp"
#include "calendar/money.hpp"
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "cli/typed_password.hpp"
#include "db/caller_passwords.hpp"
#include "errors/board_error.hpp"
#include "line/password_hash.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "sysop/account_ranges.hpp"
#include "sysop/caller_accounts.hpp"
#include "text/expression_check.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>

namespace board {
namespace {

// The account values given on the command line, by name.
using AccountValues = std::map<std::string, std::string>;

// The values are kept as raw text here and are read as numbers in apply(). Each option's function
// holds a reference to the map, so the map must live until parsing is over; it does, as part of
// the CallerOptions that the subcommand's callback keeps alive.
void add_account_options(CLI::App& command, AccountValues& values) {
    for (const AccountRange& range : account_ranges()) {
        std::string flag = std::string("--") + range.name;
        command.add_option_function<std::string>(
            flag, [&values, name = range.name](const std::string& v) { values[name] = v; },
            std::string(range.meaning) + " (" + std::to_string(range.low) + " to " +
                std::to_string(range.high) + ")");
    }
}

// A limit whose option was not given is passed over, so add keeps the row's starting value and set
// keeps the stored one.
void apply(const AccountValues& values, Account& account) {
    for (const AccountRange& range : account_ranges()) {
        auto given = values.find(range.name);
        if (given == values.end()) {
            continue;
        }
        std::string flag = std::string("--") + range.name;
        // A range without a marker has no value that means "no limit". One below its lowest number
        // is used in its place, since no number within the range can equal it: with a low of 0
        // that is -1. If limit_of hands it back, the text asked for no limit, and the check below
        // refuses that for this option.
        int64_t marker = range.marker.value_or(range.low - 1);
        int64_t value = limit_of(flag, given->second, range.low, range.high, marker);
        if (!range.marker && value == marker) {
            throw BoardError(flag + " has no limit to lift: give a number");
        }
        range.value(account) = value;
    }
}

// The count comes first, then one line per download. A line without a file name still shows the
// file's ID, date, size and price, so the caller's history stays readable after a file's record is
// gone.
void show_downloads(BoardSite& site, const CallerRow& caller) {
    std::vector<DownloadLine> lines = CallerAccounts(site.database()).downloads(caller.id);
    std::cout << "  downloads " << lines.size() << "\n";
    for (const DownloadLine& d : lines) {
        std::cout << "    " << iso_date_text(d.at) << " " << time_text(d.at) << "  " << d.file_id
                  << "  " << (d.file_name ? shown(*d.file_name) : "(record removed)") << "  "
                  << d.bytes << " bytes  " << money_text(static_cast<int32_t>(d.price))
                  << (d.copied ? "" : "  (not sent)") << "\n";
    }
}

void show_caller(const std::string& folder, const std::string& login) {
    SysopBoard site(folder, BoardSite::Access::read);
    CallerRow caller = existing_caller(site, login);
    const Account& a = caller.account;
    // Ratios and the other limits have different markers for "none", so each limit_text call must
    // get the one that belongs to its field. A caller who has never called still has a time in
    // last_call, the moment add() stored, which is why the label changes to "added" while the same
    // field is printed.
    std::cout << caller.login << ": " << shown(caller.first_name) << " "
              << shown(caller.second_name) << "\n"
              << "  terms: ";
    for (const std::string& t : caller.terms) {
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
              << (caller.never_called ? "  never called, added " : "  last call ")
              << caller_date_text(caller.last_call) << " " << time_text(caller.last_call) << "\n"
              << "  folder " << shown(site.paths().resolve(caller.folder).string()) << "\n"
              << "  offline folder "
              << (caller.offline_folder.empty() ? "(none)" : shown(caller.offline_folder)) << "\n";
    show_downloads(site, caller);
}

void list_callers(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    for (const CallerSummary& c : CallerAccounts(site.database()).list()) {
        std::cout << c.login << "  " << shown(c.first_name) << " " << shown(c.second_name)
                  << (c.never_called ? "  never called"
                                     : "  last call " + iso_date_text(c.last_call))
                  << ", " << c.downloads << " downloads\n";
    }
}

// Serves both add and set. For add, the parser writes straight into the row to be stored. For set,
// the optionals tell a value that was given from one left out, which a plain string in the row
// could not.
struct CallerOptions {
    std::string folder;
    // The new row for add; set uses only its login, to find the stored row.
    CallerRow caller;
    AccountValues account;
    // Used by add; empty means that the caller has never called.
    std::string last_call;
    std::optional<std::string> first;
    std::optional<std::string> second;
    std::optional<std::string> offline_folder;
    std::vector<std::string> add_terms;
    std::vector<std::string> remove_terms;
    bool price_free = false;
};

// Everything that can be refused is worked out before add_caller stores the row: the limits, the
// terms and the time of the last call.
void add(const CallerOptions& o) {
    SysopBoard site(o.folder);
    CallerRow caller = o.caller;
    apply(o.account, caller.account);
    // The for_each drops whatever check_term returns, so only an exception from it can stop the
    // command.
    std::for_each(caller.terms.begin(), caller.terms.end(), check_term);
    // The row gets a time even without --last-call: the board's present time, from which the first
    // call's new files are counted.
    caller.last_call = o.last_call.empty() ? site.clock().now() : clock_of(o.last_call).now();
    int64_t id = add_caller(site.paths(), site.callers(), caller);
    // The mark needs the ID that add_caller returns, so it can only be set after the row is
    // stored.
    if (o.last_call.empty()) {
        site.callers().set_never_called(id);
    }
    std::cout << "Caller " << caller.login << " added.\n";
}

// Compares without regard to case, so "vip" matches "VIP". With both ends given, std::equal also
// finds texts of different length unequal. The casts are needed because toupper is undefined for a
// negative char.
bool same_term(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Reads the stored row, lays the given values over it and writes the whole row back, so a field
// not touched here keeps its value.
void set(const CallerOptions& o) {
    SysopBoard site(o.folder);
    CallerRow caller = existing_caller(site, o.caller.login);
    caller.first_name = o.first.value_or(caller.first_name);
    caller.second_name = o.second.value_or(caller.second_name);
    caller.offline_folder = o.offline_folder.value_or(caller.offline_folder);
    apply(o.account, caller.account);
    // The parser refuses --price-free together with --credit, so this cannot overwrite a credit
    // that apply() has just set.
    if (o.price_free) {
        caller.account.credit = KW_NO_LIMIT;
    }
    // Removal comes before adding, so a term named in both lists ends up present. That also allows
    // a change of spelling: removing "vip" and adding "VIP" leaves "VIP". A term the caller does
    // not have is passed over.
    for (const std::string& term : o.remove_terms) {
        std::erase_if(caller.terms, [&term](const std::string& t) { return same_term(t, term); });
    }
    // Only the new terms are checked, and before the update, so a refused term leaves the stored
    // row as it was.
    std::for_each(o.add_terms.begin(), o.add_terms.end(), check_term);
    caller.terms.insert(caller.terms.end(), o.add_terms.begin(), o.add_terms.end());
    site.callers().update(caller);
    std::cout << "Caller " << caller.login << " changed.\n";
}

} // namespace

void add_caller_commands(CLI::App& app) {
    CLI::App* callers =
        app.add_subcommand("caller", "Add, change, list and show the board's callers.");
    callers->require_subcommand(1);

    // The parser writes into this object through references after this function has returned. The
    // callback's copy of the shared pointer keeps it alive until then; the other subcommands rely
    // on the same pattern.
    auto a = std::make_shared<CallerOptions>();
    CLI::App* add_command = callers->add_subcommand(
        "add", "Add a caller: names, the terms of download flags the caller meets, the account. "
               "Limits left out mean no limit.");
    add_board_option(*add_command, a->folder);
    add_command->add_option("--login", a->caller.login, "Login: 1 to 20 letters, digits, - or _")
        ->required();
    add_command->add_option("--first", a->caller.first_name, "First part of the name")->required();
    add_command->add_option("--second", a->caller.second_name, "Second part of the name")
        ->required();
    add_command->add_option("--term", a->caller.terms, "A term the caller meets (repeatable)");
    add_account_options(*add_command, a->account);
    add_command->add_option("--last-call", a->last_call,
                            "Last call, \"YYYY-MM-DD HH:MM\"; left out, the caller has never "
                            "called, and a first call's new files are those since the caller "
                            "was added");
    add_command->add_option("--folder", a->caller.folder,
                            "The caller's folder (default: callers/<login> of the board)");
    add_command->callback([a]() { add(*a); });

    auto s = std::make_shared<CallerOptions>();
    CLI::App* set_command = callers->add_subcommand(
        "set", "Change a caller's names, terms or account; values left out stay.");
    add_board_option(*set_command, s->folder);
    set_command->add_option("--login", s->caller.login, "Login of the caller")->required();
    set_command->add_option("--first", s->first, "First part of the name");
    set_command->add_option("--second", s->second, "Second part of the name");
    set_command->add_option("--offline-folder", s->offline_folder,
                            "The caller's own folder on their PC, where their offline reader "
                            "keeps the tag file (for example C:\\KEYWORD); the results file of "
                            "a call over the line names it");
    set_command->add_option("--add-term", s->add_terms,
                            "A term the caller now meets "
                            "(repeatable)");
    set_command->add_option("--remove-term", s->remove_terms,
                            "A term the caller no longer meets (repeatable)");
    add_account_options(*set_command, s->account);
    // The exclusion looks up "--credit" by name, so add_account_options must have run on this
    // command first, and account_ranges() must hold a range named "credit".
    set_command
        ->add_flag("--price-free", s->price_free,
                   "Prices are not charged: the credit has no limit (as --credit none)")
        ->excludes("--credit");
    set_command->callback([s]() { set(*s); });

    // The first string is the board's folder and the second the login; show uses its pair the same
    // way.
    auto p = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* passwd = callers->add_subcommand(
        "passwd", "Set the password a caller logs in with over the line, typed twice at the "
                  "terminal or the first line of standard input. The board keeps only a salted "
                  "hash of it.");
    add_board_option(*passwd, p->first);
    passwd->add_option("--login", p->second, "Login of the caller")->required();
    // The caller is looked up before the password is asked for, and only the result of
    // hash_password goes to the database.
    passwd->callback([p]() {
        SysopBoard site(p->first);
        CallerRow caller = existing_caller(site, p->second);
        CallerPasswords(site.database()).set(caller.id, hash_password(typed_password()));
        std::cout << "Password of " << caller.login << " set.\n";
    });

    auto l = std::make_shared<std::string>();
    CLI::App* list_command = callers->add_subcommand("list", "List the callers.");
    add_board_option(*list_command, *l);
    list_command->callback([l]() { list_callers(*l); });

    // Within this function the name hides the text function shown(), so that function cannot be
    // called from here on.
    auto shown = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* show = callers->add_subcommand("show", "Show a caller's account and downloads.");
    add_board_option(*show, shown->first);
    show->add_option("--login", shown->second, "Login of the caller")->required();
    show->callback([shown]() { show_caller(shown->first, shown->second); });

    add_caller_key_commands(*callers);
}

} // namespace board
