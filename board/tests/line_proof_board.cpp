#include "line_proof_board.hpp"

#include "calendar/calendar.hpp"
#include "db/caller_passwords.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "line/password_hash.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "site/sample_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace board {
namespace {

Clock proof_clock() {
    return Clock(*parse_date_time("1996-04-07 20:19"));
}

void add_proof_caller(BoardSite& site, const std::string& login) {
    CallerRow row;
    row.login = login;
    row.first_name = "PROOF";
    row.second_name = login;
    row.terms = {"MEMBER", "REGISTERED"};
    row.last_call = to_date_time({{1996, 4, 1}, 19, 30});
    row.offline_folder = "C:\\KEYWORD";
    int64_t id = add_caller(site.paths(), site.callers(), row);
    CallerPasswords(site.database()).set(id, hash_password(proof_password(login)));
}

std::string one_text(Database& db, const char* sql, int64_t caller_id = 0) {
    Statement s = db.prepare(sql);
    if (caller_id != 0) {
        s.bind(1, caller_id);
    }
    return s.step() ? s.text(0) : std::string();
}

// The file's bytes as the library holds them, by the name a download gives it.
std::map<std::string, std::filesystem::path> library_files(BoardSite& site) {
    std::map<std::string, std::filesystem::path> files;
    Statement s = site.database().prepare(
        "SELECT File.Name, Library.Path FROM File JOIN Library ON Library.ID = LibID");
    while (s.step()) {
        std::optional<std::string> leaf = dos_base_name(s.text(0));
        std::optional<std::filesystem::path> folder = site.paths().on_disk(s.text(1));
        if (leaf && folder) {
            files.emplace(*leaf, *folder / *leaf);
        }
    }
    return files;
}

std::multiset<std::string>
whole_at_home(const std::filesystem::path& pc,
              const std::map<std::string, std::filesystem::path>& library) {
    std::multiset<std::string> whole;
    std::error_code none;
    for (const auto& download : std::filesystem::directory_iterator(pc / "got", none)) {
        for (const auto& file : std::filesystem::directory_iterator(download.path(), none)) {
            auto known = library.find(file.path().filename().string());
            if (known != library.end() &&
                std::filesystem::file_size(file.path(), none) ==
                    std::filesystem::file_size(known->second, none) &&
                ReadWhole(file.path()) == ReadWhole(known->second)) {
                whole.insert(known->first);
            }
        }
    }
    return whole;
}

std::multiset<std::string> charged_names(Database& db, int64_t caller_id) {
    std::multiset<std::string> names;
    Statement s = db.prepare("SELECT File.Name FROM Download JOIN File ON File.ID = FileID "
                             "WHERE CallerID = ?1 AND Copied = 1");
    s.bind(1, caller_id);
    while (s.step()) {
        names.insert(dos_base_name(s.text(0)).value_or(s.text(0)));
    }
    return names;
}

std::string listed(const std::multiset<std::string>& names) {
    std::map<std::string, size_t> counted;
    for (const std::string& n : names) {
        ++counted[n];
    }
    std::string all;
    for (const auto& [name, times] : counted) {
        all += (all.empty() ? "" : " ") + name + (times > 1 ? " x" + std::to_string(times) : "");
    }
    return all.empty() ? "none" : all;
}

} // namespace

std::string proof_password(const std::string& login) {
    return login + "-secret";
}

std::vector<std::string> logins_of(const std::string& kind, size_t count) {
    std::vector<std::string> logins;
    for (size_t i = 1; i <= count; ++i) {
        logins.push_back(kind + std::to_string(i));
    }
    return logins;
}

void make_proof_board(const BoardPaths& paths, const ProofCallers& callers) {
    create_board(paths, sample_plan());
    fill_sample_board(paths);
    BoardSite site(paths.root, proof_clock());
    for (const auto& [kind, count] :
         {std::pair{"h", callers.honest}, std::pair{"l", callers.leechers},
          std::pair{"f", callers.flooders}}) {
        for (const std::string& login : logins_of(kind, count)) {
            add_proof_caller(site, login);
        }
    }
    add_proof_caller(site, guessed_login);
    if (callers.leechers == 0) {
        return;
    }
    // The bait: a free file of an open library, made large on disk and in
    // its row alike.
    Statement pick = site.database().prepare(
        "SELECT File.ID, File.Name, Library.Path FROM File JOIN Library ON Library.ID = LibID "
        "WHERE LibID = 10 AND Price = 0 ORDER BY File.ID LIMIT 1");
    pick.step();
    int64_t id = pick.integer(0);
    std::string leaf = *dos_base_name(pick.text(1));
    std::filesystem::path folder = *site.paths().on_disk(pick.text(2));
    std::string body(static_cast<size_t>(bait_size), '\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>("BAIT FILE OF THE LEECHERS\r\n"[i % 27]);
    }
    write_whole_file(Folder::open(folder), leaf, body);
    Statement grow = site.database().prepare("UPDATE File SET Size = ?1 WHERE ID = ?2");
    grow.bind(1, bait_size).bind(2, id).run();
}

Bait bait_file(const BoardPaths& paths, bool large) {
    BoardSite site(paths.root, proof_clock());
    Statement s = site.database().prepare(
        large ? "SELECT ID, Size FROM File WHERE Size = ?1"
              : "SELECT ID, Size FROM File WHERE LibID = 10 AND Price = 0 AND Size <> ?1 "
                "ORDER BY ID LIMIT 1");
    s.bind(1, bait_size);
    if (!s.step()) {
        throw std::runtime_error("the board has no bait for its leechers");
    }
    return {static_cast<int32_t>(s.integer(0)), s.integer(1)};
}

std::filesystem::path download_folder(const std::filesystem::path& home, const std::string& login,
                                      size_t n) {
    return home / login / "got" / std::to_string(n);
}

BooksReport check_books(const BoardPaths& paths, const std::filesystem::path& home) {
    BoardSite site(paths.root, proof_clock());
    Database& db = site.database();
    BooksReport report;
    std::map<std::string, std::filesystem::path> library = library_files(site);
    Statement callers = db.prepare("SELECT ID, Login FROM Caller ORDER BY ID");
    while (callers.step()) {
        int64_t id = callers.integer(0);
        std::string login = callers.text(1);
        std::multiset<std::string> charged = charged_names(db, id);
        report.charged += charged.size();
        if (!std::filesystem::is_directory(home / login)) {
            if (!charged.empty()) {
                report.wrong.push_back(login + ": charged for " + listed(charged) +
                                       " without a PC that took anything");
            }
            continue;
        }
        ++report.callers;
        std::multiset<std::string> delivered = whole_at_home(home / login, library);
        report.delivered += delivered.size();
        Account account = site.callers().account(id);
        if (delivered != charged || account.files_downloaded != int64_t(charged.size())) {
            report.wrong.push_back(
                login + ": delivered " + listed(delivered) + "; charged " + listed(charged) + " (" +
                std::to_string(account.files_downloaded) + " files in the account)");
        }
    }
    std::error_code none;
    for (auto entry = std::filesystem::recursive_directory_iterator(paths.root / "transfers", none);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(none)) {
        report.transfers_left += entry->is_regular_file(none) ? 1 : 0;
    }
    report.unsettled = std::stoul(
        "0" + one_text(db, "SELECT COUNT(*) FROM Download WHERE State IN ('pending', 'charged')"));
    report.integrity = one_text(db, "PRAGMA integrity_check");
    return report;
}

} // namespace board
