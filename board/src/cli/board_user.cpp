#include "cli/board_user.hpp"

#include "errors/board_error.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace board {
namespace {

std::vector<std::string>& command_line() {
    static std::vector<std::string> words;
    return words;
}

std::string user_name(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? std::string(entry->pw_name) : "#" + std::to_string(uid);
}

// A word as the shell reads it back: quoted when it holds anything but the
// characters of plain file names and options.
std::string shell_word(const std::string& word) {
    bool plain =
        !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789-_./:=@%+,") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string as_user(const std::string& user) {
    std::string command = "sudo -u " + shell_word(user);
    for (const std::string& word : command_line()) {
        command += " " + shell_word(word);
    }
    return command;
}

} // namespace

void remember_command_line(int argc, char** argv) {
    command_line().assign(argv, argv + argc);
}

void require_board_owner(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || st.st_uid == ::geteuid()) {
        return;
    }
    std::string owner = user_name(st.st_uid);
    throw BoardError("the board in " + folder + " belongs to " + owner + ", and what kwboard " +
                     "writes there must stay " + owner + "'s: run it as " + owner + ": " +
                     as_user(owner));
}

void refuse_root(const std::string& folder) {
    if (::geteuid() != 0) {
        return;
    }
    throw BoardError("kwboard does not serve callers as root: give the board a user of its own "
                     "(the package's is kwboard: chown -R kwboard:kwboard " +
                     shell_word(folder) + ") and run it as that user: " + as_user("kwboard"));
}

} // namespace board
