/*
 * Adds, lists and removes the SSH public keys of one caller, as the "key" group under the "caller"
 * command. Each action finds the caller by login and then works on that caller's keys through
 * CallerKeys. Keys are named to the sysop by fingerprint, which is computed from the stored key
 * each time, so what list prints is what remove accepts.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "db/caller_keys.hpp"
#include "errors/board_error.hpp"
#include "line/ssh_public_key.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

struct KeyOptions {
    std::string folder;
    std::string login;
    std::string key;         // add: the public key line
    std::string fingerprint; // remove
};

void add_key(const KeyOptions& o) {
    std::string line = o.key;
    // Standard input is read only when --key is empty, and only its first line. The error is for
    // input that ends without a line; a blank line is passed on to read_public_key_line.
    if (line.empty() && !std::getline(std::cin, line)) {
        throw BoardError("give the caller's public key line with --key or on standard input");
    }
    // The key is read before the board is opened, so a malformed line ends the command without
    // touching the database.
    CallerKeyRow key = read_public_key_line(line);
    SysopBoard site(o.folder);
    CallerRow caller = existing_caller(site, o.login);
    // A false result means that the caller already has this key. That counts as success, so adding
    // a key twice only changes the message.
    bool added = CallerKeys(site.database()).add(caller.id, key);
    std::cout << (added ? "Key " : "The caller has the key already: ") << fingerprint_of(key)
              << " of " << caller.login << (added ? " added.\n" : "\n");
}

void list_keys(const KeyOptions& o) {
    SysopBoard site(o.folder, BoardSite::Access::read);
    CallerRow caller = existing_caller(site, o.login);
    std::vector<CallerKeyRow> keys = CallerKeys(site.database()).of(caller.id);
    if (keys.empty()) {
        std::cout << caller.login << " has no SSH key.\n";
    }
    for (const CallerKeyRow& key : keys) {
        std::cout << fingerprint_of(key) << "  " << shown(key.type) << "  " << shown(key.comment)
                  << "\n";
    }
}

void remove_key(const KeyOptions& o) {
    SysopBoard site(o.folder);
    CallerRow caller = existing_caller(site, o.login);
    CallerKeys keys(site.database());
    // The fingerprint is compared with each of this caller's keys, so another caller's key is not
    // found here. If no key matches, or the matching one could not be removed, the loop runs out
    // and the command ends in the error below.
    for (const CallerKeyRow& key : keys.of(caller.id)) {
        if (fingerprint_of(key) == o.fingerprint && keys.remove(caller.id, key)) {
            std::cout << "Key " << o.fingerprint << " of " << caller.login << " removed.\n";
            return;
        }
    }
    throw BoardError(caller.login + " has no key " + shown(o.fingerprint) +
                     " (kwboard caller key list shows them)");
}

} // namespace

void add_caller_key_commands(CLI::App& callers) {
    CLI::App* keys = callers.add_subcommand(
        "key", "The SSH public keys a caller may log in with over SSH instead of the password.");
    keys->require_subcommand(1);
    // The three subcommands share one object. They can, because require_subcommand(1) lets exactly
    // one of them run in a call of the program.
    auto o = std::make_shared<KeyOptions>();

    CLI::App* add = keys->add_subcommand(
        "add", "Add a caller's OpenSSH public key (a line of their .pub file), given with --key "
               "or as the first line of standard input.");
    add_board_option(*add, o->folder);
    add->add_option("--login", o->login, "Login of the caller")->required();
    add->add_option("--key", o->key, "The public key line: TYPE BASE64 [COMMENT]");
    add->callback([o]() { add_key(*o); });

    CLI::App* list = keys->add_subcommand("list", "List a caller's keys by fingerprint.");
    add_board_option(*list, o->folder);
    list->add_option("--login", o->login, "Login of the caller")->required();
    list->callback([o]() { list_keys(*o); });

    CLI::App* remove = keys->add_subcommand("remove", "Remove one of a caller's keys.");
    add_board_option(*remove, o->folder);
    remove->add_option("--login", o->login, "Login of the caller")->required();
    remove->add_option("--fingerprint", o->fingerprint, "Its fingerprint, as list shows it")
        ->required();
    remove->callback([o]() { remove_key(*o); });
}

} // namespace board
