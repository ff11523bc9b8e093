/*
 * Goes over a whole board and gathers what is wrong with it as a list of findings, each a place
 * and a text that often names the command to mend it. check_board runs the checks one after
 * another, and each appends to the same list, so one finding does not keep the later checks from
 * running. Files are opened through the same function the download uses, and settings are read by
 * the same reader, so the checks follow the rules in force elsewhere. An empty list means that
 * none of these checks found anything.
 */
#include "sysop/board_check.hpp"

#include "db/database.hpp"
#include "site/library_file.hpp"
#include "site/settings_file.hpp"
#include "sysop/account_ranges.hpp"
#include "sysop/caller_accounts.hpp"
#include "sysop/catalogue_store.hpp"
#include "text/expression_check.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace board {
namespace {

// A user id without an entry in the password database is shown as its number, such as "#1001".
std::string user_name(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? std::string(entry->pw_name) : "#" + std::to_string(uid);
}

void check_expression_of(std::vector<Finding>& findings, const std::string& where,
                         const std::string& expression) {
    if (auto fault = expression_fault(expression)) {
        findings.push_back({where, "its expression \"" + expression + "\": " + *fault});
    }
}

void check_files(BoardSite& site, const LibraryRow& library, const std::filesystem::path& folder,
                 std::vector<Finding>& findings) {
    // Each file gives at most one finding: a name that yields no file name, a refusal to open it,
    // or a size other than its record's.
    site.board().visit_library_files(library.id, [&](const FileView& f) {
        std::string where = "file " + std::to_string(f.id) + " " + std::string(f.name);
        auto base = dos_base_name(std::string(f.name));
        if (!base) {
            findings.push_back({where, "its name names no file"});
            return;
        }
        // The download's own rule: a link out of the drive, a file the
        // board's user cannot read are found here, not by a caller.
        auto opened = open_library_file(site.drives(), library.path, *base);
        struct stat st {};
        if (auto* refusal = std::get_if<LibraryFileRefusal>(&opened)) {
            // lstat looks at the name itself and follows no link. A link whose target is gone
            // therefore counts as there and is reported with the refusal's text; only a name that
            // lstat cannot find is called missing.
            bool there = ::lstat((folder / *base).c_str(), &st) == 0;
            findings.push_back({where, there ? "is not sent to callers: " + refusal->sysop_text
                                             : "missing from " + folder.string()});
        } else if (int64_t size = std::get<LibraryFile>(opened).size; size != f.size) {
            findings.push_back({where, "is " + std::to_string(size) +
                                           " bytes on disk, its record says " +
                                           std::to_string(f.size) + " (kwboard library import " +
                                           std::to_string(library.id) + " brings it up to date)"});
        }
    });
}

void check_libraries(BoardSite& site, std::vector<Finding>& findings) {
    for (const LibraryRow& library : CatalogueStore(site.database()).libraries()) {
        std::string where = "library " + std::to_string(library.id) + " " + library.description;
        // Checked whatever state the folder is in, so a library can have a finding for its
        // expression and another for its path.
        check_expression_of(findings, where, library.dl_flag);
        auto dos = dos_folder(library.path);
        auto folder = site.drives().folder_of(library.path);
        std::error_code error;
        // The tests run from the path's form to the drive, the folder and the right to read it,
        // and the first that fails is the one reported. The order matters: the drive's letter is
        // taken from dos, which must hold a value by then. Files are looked at only when all of
        // them pass, so a drive that is not mapped gives one finding and not one for every file on
        // it.
        if (!dos) {
            findings.push_back({where, "its path " + library.path + " names no folder"});
        } else if (!folder) {
            std::string letter(1, dos->letter);
            findings.push_back({where, "its drive " + letter +
                                           " is not mapped (kwboard drive set " + letter +
                                           " FOLDER)"});
        } else if (!std::filesystem::is_directory(*folder, error)) {
            findings.push_back({where, "its folder " + folder->string() + " is not there"});
        } else if (::access(folder->c_str(), R_OK | X_OK) != 0) {
            // The check runs as the board's user (kwboard refuses anyone
            // else), so this is what the board on the line meets too.
            findings.push_back({where, "its folder " + folder->string() +
                                           " cannot be read by the board's user " +
                                           user_name(::geteuid())});
        } else {
            check_files(site, library, *folder, findings);
        }
    }
}

// The plug-in multiplies the bytes ratio by the bytes uploaded in 32 bits: a
// product beyond them turns negative and refuses every download.
std::optional<std::string> bytes_ratio_overflow(const Account& a) {
    // The bytes ratio counts only while the caller has no files ratio, so an account with both set
    // is not reported. The product is formed here in 64 bits: a ratio of 10 with 10,000 bytes
    // uploaded gives 100,000 and passes, while 10 with 300,000,000 gives 3,000,000,000, more than
    // the 2,147,483,647 that INT32_MAX allows, and is reported. Without uploads the product cannot
    // be too large.
    bool in_force = a.files_ratio == KW_NO_RATIO && a.bytes_ratio != KW_NO_RATIO;
    if (!in_force || a.bytes_uploaded <= 0 || a.bytes_ratio * a.bytes_uploaded <= INT32_MAX) {
        return std::nullopt;
    }
    return "bytes-ratio " + std::to_string(a.bytes_ratio) + " times bytes-uploaded " +
           std::to_string(a.bytes_uploaded) +
           " does not fit 32 bits, so every download is refused (kwboard caller set "
           "--bytes-ratio none)";
}

// Logins match without regard to case: of a pair made before they did, a
// login typed in another case reaches only the first.
void check_login_pairs(const std::vector<CallerSummary>& callers, std::vector<Finding>& findings) {
    // Maps each lower-cased login to the first spelling met in the list. emplace leaves an entry
    // that exists alone, so "Bob", "BOB" and "bob" in that order give two findings, and both name
    // "Bob" as the first.
    std::map<std::string, std::string> first_of;
    for (const CallerSummary& summary : callers) {
        std::string folded = summary.login;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto [first, added] = first_of.emplace(folded, summary.login);
        if (!added) {
            findings.push_back({"callers " + first->second + " and " + summary.login,
                                "their logins differ only in case, and logins match without "
                                "regard to case: only one of them can log in on the line"});
        }
    }
}

void check_callers(BoardSite& site, std::vector<Finding>& findings) {
    std::vector<CallerSummary> callers = CallerAccounts(site.database()).list();
    check_login_pairs(callers, findings);
    for (const CallerSummary& summary : callers) {
        auto caller = site.callers().find(summary.login);
        // Checked apart from the ranges below, because two values can each lie in their own range
        // while their product is too large.
        if (auto overflow = bytes_ratio_overflow(caller->account)) {
            findings.push_back({"caller " + summary.login, *overflow});
        }
        for (const AccountRange& range : account_ranges()) {
            // The table's function returns a reference into the account, which is why it needs one
            // that can be changed; here the value is only read. The no-limit marker may lie
            // outside low to high, and holds() accepts it all the same.
            int64_t value = range.value(caller->account);
            if (!range.holds(value)) {
                findings.push_back(
                    {"caller " + summary.login,
                     std::string(range.name) + " is " + std::to_string(value) + ", outside " +
                         std::to_string(range.low) + " to " + std::to_string(range.high) +
                         (range.marker ? " and its no-limit marker " + std::to_string(*range.marker)
                                       : "") +
                         " (kwboard caller set --" + range.name + ")"});
            }
        }
    }
}

// A board made by an older kwboard, or copied without care, may leave its
// database to every local user: the callers' password hashes with it.
void check_private(const BoardPaths& paths, std::vector<Finding>& findings) {
    // SQLite keeps recent changes in the -wal file until they are moved into the database, so its
    // rights matter as much as those of the main file. The two side files may be absent; stat then
    // fails and the name is passed over.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path file = paths.database.string() + suffix;
        struct stat st {};
        // The mask 077 takes in each right of the group and of others: 0640 leaves 040 and is
        // reported, 0600 leaves nothing. Any one of those bits is enough, not just the right to
        // read.
        if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
            findings.push_back({file.filename().string(),
                                std::string("other local users may read it (mode ") + mode +
                                    "), and with it the callers' password hashes (chmod 600 " +
                                    file.string() + ")"});
        }
    }
}

// A database file left read-only (by a chmod, or a copy made without care)
// reads well but takes no write: every call would end at its first.
void check_writable(const BoardPaths& paths, std::vector<Finding>& findings) {
    // The part returned may not be the database file itself, so the finding and its chmod command
    // name that part.
    if (auto part = unwritable_part(paths.database)) {
        findings.push_back({part->filename().string(),
                            "the board's user cannot write it, so no call can be recorded "
                            "(chmod u+w " +
                                part->string() + ")"});
    }
}

} // namespace

std::vector<Finding> check_board(BoardSite& site) {
    std::vector<Finding> findings;
    check_expression_of(findings, "the board's default", site.board().settings().dl_flag);
    for (const ConferenceRow& c : CatalogueStore(site.database()).conferences()) {
        check_expression_of(findings, "conference " + std::to_string(c.id) + " " + c.name,
                            c.access_flag);
    }
    if (site.board().conference_count() == 0) {
        findings.push_back({"the board", "it has no conferences, so a search finds nothing "
                                         "(kwboard conference add)"});
    }
    check_libraries(site, findings);
    check_callers(site, findings);
    check_private(site.paths(), findings);
    check_writable(site.paths(), findings);
    std::string log;
    try {
        // When the settings cannot be read, the log name stays empty, so the test of its folder
        // below is skipped and the settings file gets one finding only. An empty name read from
        // the file means that no log is wanted and is no finding either.
        log = read_plugin_settings(site.paths()).log_file;
    } catch (const BoardError& e) {
        findings.push_back({"the settings file", e.what()});
    }
    std::error_code error;
    if (!log.empty() &&
        !std::filesystem::is_directory(std::filesystem::path(log).parent_path(), error)) {
        findings.push_back({"the settings file", "the folder of its Log File " + log +
                                                     " is not there, so nothing is logged "
                                                     "(kwboard settings set --log-file)"});
    }
    return findings;
}

} // namespace board
