// The caller's settings for calls over the line: the password and the
// caller's own folder on their PC.

#include "cli/commands.hpp"
#include "db/line_accounts.hpp"
#include "errors/board_error.hpp"
#include "line/password_hash.hpp"
#include "site/board_site.hpp"

#include <cstring>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace board {
namespace {

// Both callbacks call this before they store anything, and passwd before it asks for the password,
// so a mistyped login fails at once.
int64_t caller_id(BoardSite& site, const std::string& login) {
    auto caller = site.callers().find(login);
    if (!caller) {
        throw BoardError("no caller \"" + login + "\" on this board");
    }
    return caller->id;
}

// Typing at a terminal shows nothing while the password is typed.
class HiddenTyping {
  public:
    // on_ is true only if standard input is a terminal and its settings were read, so the
    // destructor never writes back settings that were not saved.
    HiddenTyping() : on_(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (on_) {
            termios quiet = saved_;
            // Only the echo is turned off; line editing and the interrupt key go on working.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also throws away what was typed ahead of the prompt.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~HiddenTyping() {
        if (on_) {
            // Runs as well when new_password throws, so a refused password still leaves the
            // terminal echoing.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    // A copy would restore the terminal a second time, at its own end.
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;
    bool at_terminal() const { return on_; }

  private:
    // Must stay declared before on_. Members are initialised in this order, and on_'s initialiser
    // fills saved_ through tcgetattr; the other way round, the {} would wipe the saved settings.
    termios saved_{};
    bool on_;
};

std::string typed_line(const char* prompt, bool at_terminal) {
    if (at_terminal) {
        // Prompts go to standard error, which keeps standard output for the result.
        std::cerr << prompt << std::flush;
    }
    std::string line;
    std::getline(std::cin, line);
    if (at_terminal) {
        // The Enter key is not echoed either, so the line is ended by hand.
        std::cerr << "\n";
    }
    // Piped input may have CR LF line ends, and getline removes only the LF. At the end of input
    // the line stays empty, which new_password refuses.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// From the terminal, typed twice; else the first line of standard input.
std::string new_password() {
    HiddenTyping hidden;
    std::string password = typed_line("New password: ", hidden.at_terminal());
    // When input is not a terminal the first test fails, and no second line is read.
    if (hidden.at_terminal() && typed_line("Again: ", true) != password) {
        throw BoardError("the two passwords differ; nothing was changed");
    }
    if (password.empty()) {
        throw BoardError("a password cannot be empty; nothing was changed");
    }
    return password;
}

} // namespace

void add_caller_line_commands(CLI::App& callers) {
    auto passwd = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* password = callers.add_subcommand(
        "passwd", "Set the password a caller logs in with over the line, read from the "
                  "terminal (typed twice) or from the first line of standard input. The board "
                  "keeps only a salted hash of it.");
    password->add_option("--board", passwd->first, "Folder of the board")->required();
    password->add_option("--login", passwd->second, "Login of the caller")->required();
    password->callback([passwd]() {
        BoardSite site(passwd->first, Clock());
        int64_t id = caller_id(site, passwd->second);
        // Only the hash goes on to the store.
        std::string hash = hash_password(new_password());
        LineAccounts(site.database()).set_password_hash(id, hash);
        std::cout << "Password of " << passwd->second << " set.\n";
    });

    struct SetOptions {
        std::string folder;
        std::string login;
        std::string offline_folder;
    };
    auto set = std::make_shared<SetOptions>();
    CLI::App* setting = callers.add_subcommand("set", "Change a caller's settings.");
    setting->add_option("--board", set->folder, "Folder of the board")->required();
    setting->add_option("--login", set->login, "Login of the caller")->required();
    setting
        ->add_option("--offline-folder", set->offline_folder,
                     "The caller's own folder on their PC, where their offline reader keeps the "
                     "tag file (for example C:\\KEYWORD); the results file names it")
        ->required();
    setting->callback([set]() {
        BoardSite site(set->folder, Clock());
        int64_t id = caller_id(site, set->login);
        // The folder lies on the caller's PC, so it is not looked up on this machine.
        LineAccounts(site.database()).set_offline_folder(id, set->offline_folder);
        std::cout << "Offline folder of " << set->login << " set.\n";
    });
}

} // namespace board
