// Two hundred callers at once in one kwboard process, and forty more in a
// second process on the same board at the same time: searches, halts,
// details, downloads and tagged runs. Each caller must end as it ends alone,
// and the board's books must stay whole, also when both processes are killed
// in the middle of their runs: after the next start has settled them, every
// charge has its file in the caller's downloads folder.

#include "calendar/calendar.hpp"
#include "caller/script.hpp"
#include "caller/script_dialogue.hpp"
#include "child_process.hpp"
#include "session/board_run.hpp"
#include "session/books.hpp"
#include "site/board_builder.hpp"
#include "site/sample_board.hpp"
#include "temp_folder.hpp"

#include <chrono>
#include <csignal>
#include <files/tag_file.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace board {
namespace {

constexpr int callers = 200;       // in the first process
constexpr int callers_beside = 40; // in the second, at the same time
constexpr const char* now = "1996-04-07 20:19";

// The first word of each sample file's name, which a search finds it by.
using Stems = std::map<int32_t, std::string>;

// Files of the sample board, some in libraries closed to some callers.
int32_t sample_file(int caller, int which) {
    return 1001 + (caller * 7 + which * 53) % 300;
}

// Caller i's call: what it does, how it starts, its account and terms.
struct Plan {
    std::string login;
    std::string script;
    bool tagged = false;
    int32_t tag_flags = 0;
    std::vector<offline::TagPair> tags;
    Account account;
    std::vector<std::string> terms;
};

Plan plan_of(int i, const Stems& stems) {
    Plan p;
    p.login = "s" + std::to_string(1000 + i);
    std::string f1 = std::to_string(sample_file(i, 1));
    std::string f2 = std::to_string(sample_file(i, 2));
    std::string f3 = std::to_string(sample_file(i, 3));
    // The board sends only files offered in the call: each is searched for
    // first, and one in a library closed to the caller is never found.
    auto search_for = [&stems, i](int which) {
        auto stem = stems.find(sample_file(i, which));
        return "search " + (stem == stems.end() ? std::string("nothing") : stem->second) + "\n";
    };
    auto fetch = [&](int which) {
        return search_for(which) + "download " + std::to_string(sample_file(i, which)) + "\n";
    };
    switch (i % 10) {
    case 0:
        p.script = "search zip\n" + search_for(1) + "show " + f1 + "\ndownload " + f1 + "\nquit\n";
        break;
    case 1:
        p.script =
            "choose 1 2\nhalt after 3\nsearch e\nhalt off\nsearch modem\n" + fetch(2) + "quit\n";
        break;
    case 2:
        p.script = "cdrom on\nsearch game\n" + fetch(1) + fetch(2) + "close\n";
        break;
    case 4:
        p.script = "new 400\nhalt after 0\nsearch disk\nhalt off\nnew last-call\nquit\n";
        break;
    case 5:
        p.script = "search virus\n" + search_for(3) + "show " + f3 + "\nshow 999999\ndownload " +
                   f3 + "\nforward " + f1 + "\nquit\n";
        break;
    case 6:
        p.script = "choose 3\nhalt after 1\nsearch a\nhalt off\ncdrom on\nsearch tool\nquit\n";
        break;
    case 8:
        p.script = fetch(1) + fetch(2) + fetch(3) + "search modem\nquit\n";
        break;
    default: // 3, 7, 9: a call for the files tagged off line
        p.tagged = true;
        p.tag_flags =
            i % 10 == 9 ? offline::kTagFlagDeleteWhenAllDownloaded : offline::kTagFlagPromptAtLogon;
        p.script = i % 20 == 7 ? "answer no\n" : "answer yes\n";
        p.tags = {{sample_file(i, 1), KW_TAG_TAGGED}};
        if (i % 10 != 9) {
            p.tags.push_back({sample_file(i, 2), KW_TAG_NO_CREDIT});
        }
        if (i % 10 == 3) {
            p.tags.push_back({999999, KW_TAG_TAGGED});
            p.tags.push_back({sample_file(i, 3), KW_TAG_DOWNLOADED});
        }
        break;
    }
    switch (i % 7) {
    case 1:
        p.account.credit = 50;
        break;
    case 2:
        p.account.files_ratio = 2;
        p.account.files_uploaded = 1;
        break;
    case 3:
        p.account.byte_allowance = {150000, KW_NO_LIMIT, KW_NO_LIMIT};
        break;
    case 4:
        p.account.credit = 0;
        p.account.bytes_ratio = 10;
        p.account.bytes_uploaded = 20000;
        break;
    default:
        break;
    }
    const std::vector<std::string> term_sets[] = {
        {"MEMBER"}, {"GUEST"}, {"MEMBER", "REGISTERED"}, {"SYSOP", "MEMBER"}, {"BANNED"}};
    // A banned caller has no conference to search: the searches of case 4
    // go to callers who have.
    p.terms = term_sets[i % 10 == 4 ? (i / 10) % 4 : i % 5];
    return p;
}

struct DownloadRow {
    int64_t file_id, bytes, price, copied;
    bool operator==(const DownloadRow&) const = default;
};

// How a caller ended: the files the board keeps for the caller, the account
// and the downloads recorded.
struct CallerEnd {
    std::optional<std::string> results;
    std::optional<std::string> tags;
    Account account;
    std::vector<DownloadRow> downloads;
    bool operator==(const CallerEnd&) const = default;
};

std::optional<std::string> text_if_there(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) {
        return std::nullopt;
    }
    return ReadWhole(file);
}

std::string integrity_of(Database& db) {
    Statement check = db.prepare("PRAGMA integrity_check");
    std::string verdict;
    while (check.step()) {
        verdict += check.text(0);
    }
    return verdict;
}

class Soak : public ::testing::Test {
  protected:
    Soak() : paths(folder.path() / "board") {
        create_board(paths, sample_plan());
        fill_sample_board(paths);
        BoardSite site = open_site();
        Stems stems;
        Statement names = site.database().prepare("SELECT ID, Name FROM File");
        while (names.step()) {
            std::string base = *dos_base_name(names.text(1));
            stems[static_cast<int32_t>(names.integer(0))] = base.substr(0, base.find('.'));
        }
        for (int i = 0; i < callers + callers_beside; ++i) {
            plans.push_back(plan_of(i, stems));
            const Plan& p = plans.back();
            CallerRow row;
            row.login = p.login;
            row.first_name = "SOAK";
            row.second_name = p.login;
            row.account = p.account;
            row.terms = p.terms;
            row.last_call = to_date_time({{1996, 3, 1}, 18, 0});
            add_caller(paths, site.callers(), row);
            std::filesystem::path folder = paths.resolve(site.callers().find(p.login)->folder);
            if (p.tagged) {
                EXPECT_FALSE(offline::SaveTagFile(folder / "keyword.tag", p.tag_flags, p.tags));
            }
            WriteWhole(script_file(p), p.script);
        }
    }

    BoardSite open_site() { return BoardSite(paths.root, Clock(*parse_date_time(now))); }

    std::filesystem::path script_file(const Plan& p) const {
        return folder.path() / (p.login + ".txt");
    }

    // kwboard with the plans from `first` to before `last` each on a line of
    // its own, side by side; its output and errors in files named `name`.
    std::unique_ptr<ChildProcess> start_side_by_side(size_t first, size_t last,
                                                     const std::string& name) {
        std::vector<std::string> arguments = {
            "call", "--board", paths.root.string(), "--plugin", KWBOARD_PLUGIN_FILE, "--now", now};
        for (size_t i = first; i < last; ++i) {
            const Plan& p = plans[i];
            arguments.insert(arguments.end(),
                             {"--caller", p.login, "--script", script_file(p).string()});
            if (p.tagged) {
                arguments.insert(arguments.end(), {"--tagged-caller", p.login});
            }
        }
        return std::make_unique<ChildProcess>(KWBOARD_PROGRAM, arguments,
                                              folder.path() / (name + ".out"),
                                              folder.path() / (name + ".err"));
    }

    // The two processes, started together.
    std::vector<std::unique_ptr<ChildProcess>> start_both() {
        std::vector<std::unique_ptr<ChildProcess>> both;
        both.push_back(start_side_by_side(0, callers, "first"));
        both.push_back(start_side_by_side(callers, plans.size(), "beside"));
        return both;
    }

    // Each caller alone, one after another, in this process.
    void run_alone() {
        BoardSite site = open_site();
        plugin_loader::PluginLibrary plugin(KWBOARD_PLUGIN_FILE);
        for (const Plan& p : plans) {
            std::istringstream script(p.script);
            std::ostringstream screen;
            ScriptDialogue dialogue(read_script(script), screen);
            BoardRun run(site, plugin);
            const CallerSession& session = run.add_caller(p.login, p.tagged ? "-T" : "", dialogue);
            run.run();
            EXPECT_TRUE(session.faults().empty()) << p.login << ": " << session.faults().front();
            EXPECT_FALSE(session.abandoned()) << p.login << "\n" << screen.str();
        }
    }

    std::vector<CallerEnd> ends() {
        BoardSite site = open_site();
        Statement downloads = site.database().prepare(
            "SELECT FileID, Bytes, Price, Copied FROM Download WHERE CallerID = ?1 ORDER BY ID");
        std::vector<CallerEnd> all;
        for (const Plan& p : plans) {
            CallerRow c = *site.callers().find(p.login);
            CallerEnd end{text_if_there(paths.resolve(c.folder) / "KEYWORD.KQR"),
                          text_if_there(paths.resolve(c.folder) / "keyword.tag"),
                          c.account,
                          {}};
            downloads.bind(1, c.id);
            while (downloads.step()) {
                end.downloads.push_back({downloads.integer(0), downloads.integer(1),
                                         downloads.integer(2), downloads.integer(3)});
            }
            downloads.reset();
            all.push_back(std::move(end));
        }
        return all;
    }

    std::string integrity() {
        BoardSite site = open_site();
        return integrity_of(site.database());
    }

    TempFolder folder;
    BoardPaths paths;
    std::vector<Plan> plans;
};

TEST_F(Soak, EveryCallerSideBySideEndsAsAlone) {
    std::filesystem::path before = folder.path() / "before";
    std::filesystem::copy(paths.root, before, std::filesystem::copy_options::recursive);

    for (auto& process : start_both()) {
        ChildEnd end = process->wait();
        ASSERT_TRUE(end.exited && end.code == 0) << end.describe();
    }
    // Sanitizer reports and the rules the plug-in broke go here.
    for (const char* name : {"first.err", "beside.err"}) {
        EXPECT_EQ(text_if_there(folder.path() / name).value_or(""), "") << name;
    }
    std::vector<CallerEnd> side_by_side = ends();
    EXPECT_EQ(integrity(), "ok");

    std::filesystem::remove_all(paths.root);
    std::filesystem::copy(before, paths.root, std::filesystem::copy_options::recursive);
    run_alone();
    std::vector<CallerEnd> alone = ends();
    EXPECT_EQ(integrity(), "ok");

    size_t downloaded = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        EXPECT_EQ(side_by_side[i], alone[i]) << plans[i].login << "\n" << plans[i].script;
        for (const DownloadRow& d : alone[i].downloads) {
            downloaded += d.copied ? 1 : 0;
        }
    }
    // The mix reaches every way a call can go.
    EXPECT_GT(downloaded, 50u);
    std::string log = text_if_there(paths.activity_log).value_or("");
    for (const char* seen : {" halted search for E after 3 files.", " after 0 files.",
                             " completed search for MODEM", "Searching for New Files"}) {
        EXPECT_NE(log.find(seen), std::string::npos) << seen;
    }
}

// Downloads recorded so far on the board, read beside the running kwboard.
int64_t downloads_recorded(Statement& count) {
    count.step();
    int64_t n = count.integer(0);
    count.reset();
    return n;
}

TEST_F(Soak, KilledBoardsLeaveBooksThatTheNextStartSettles) {
    // Each run takes up the same calls again on what the killed one left.
    for (int64_t kill_at : {20, 90, 200}) {
        std::vector<std::unique_ptr<ChildProcess>> both = start_both();
        {
            Database db(paths.database, Database::Mode::open_existing);
            Statement count = db.prepare("SELECT COUNT(*) FROM Download");
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (downloads_recorded(count) < kill_at) {
                ASSERT_TRUE(both[0]->running()) << "kwboard ended before it was killed";
                ASSERT_LT(std::chrono::steady_clock::now(), give_up);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        for (auto& process : both) {
            process->kill(SIGKILL);
            process->wait();
        }
        EXPECT_EQ(integrity(), "ok") << "killed at " << kill_at;

        BoardSite site = open_site();
        EXPECT_EQ(settle_idle_callers(site), std::vector<std::string>{});
        Statement done = site.database().prepare(
            "SELECT Target FROM Download WHERE CallerID = ?1 AND State = 'done'");
        Statement unsettled = site.database().prepare(
            "SELECT COUNT(*) FROM Download WHERE State IN ('pending', 'charged')");
        unsettled.step();
        EXPECT_EQ(unsettled.integer(0), 0) << "killed at " << kill_at;
        for (const Plan& p : plans) {
            CallerRow c = *site.callers().find(p.login);
            std::set<std::string> charged;
            int64_t charges = 0;
            done.bind(1, c.id);
            while (done.step()) {
                charged.insert(done.text(0));
                ++charges;
            }
            done.reset();
            std::set<std::string> there;
            std::error_code none;
            for (const auto& entry :
                 std::filesystem::directory_iterator(paths.resolve(c.folder) / "downloads", none)) {
                there.insert(entry.path().filename().string());
            }
            EXPECT_EQ(c.account.files_downloaded - p.account.files_downloaded, charges)
                << p.login << ", killed at " << kill_at;
            EXPECT_EQ(there, charged) << p.login << ", killed at " << kill_at;
        }
    }
}

} // namespace
} // namespace board
