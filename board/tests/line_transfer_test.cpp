// Transfers on the line as a hostile caller and a busy board meet them:
// leechers who drop the line once they have a file, a database another
// program holds locked, floods while a transfer runs, and clients that never
// start their side. kwboard serve as built, the real rz and sz.

#include "db/database.hpp"
#include "line_board.hpp"

#include <csignal>
#include <files/tag_file.hpp>
#include <fstream>
#include <keyword/keyword.h>
#include <sys/resource.h>
#include <thread>

namespace board {
namespace {

constexpr std::string_view download_start = "**\x18"
                                            "B00";
constexpr std::string_view upload_start = "**\x18"
                                          "B01";

class LineTransfers : public LineBoard {
  protected:
    // The states of the caller's downloads in the journal, oldest first.
    std::vector<std::string> journal_of(const std::string& login) {
        BoardSite site = open_site();
        Statement s = site.database().prepare(
            "SELECT State FROM Download WHERE CallerID = ?1 AND State <> 'refused' ORDER BY ID");
        s.bind(1, site.callers().find(login)->id);
        std::vector<std::string> states;
        while (s.step()) {
            states.push_back(s.text(0));
        }
        return states;
    }

    // Another program on the board's database, holding its write lock.
    std::unique_ptr<Database> lock_database() {
        auto other = std::make_unique<Database>(paths.database, Database::Mode::open_existing);
        other->execute("BEGIN IMMEDIATE");
        return other;
    }

    // The caller calls again and quits, after a tagged run of the one file
    // if it is still tagged, which the caller then aborts, leaving the tag
    // file on the board.
    void call_again_and_quit(const std::string& login, bool tagged_run) {
        auto again = connect();
        ASSERT_TRUE(again->log_in(login, password_of(login)));
        if (tagged_run) {
            ASSERT_TRUE(again->abort_download()) << again->screen();
            ASSERT_TRUE(again->answer("what became of each file? (y/n) ", "n")) << again->screen();
        }
        ASSERT_TRUE(again->answer("[Q]uit: ", "q")) << again->screen();
        ASSERT_TRUE(again->closed_by_board());
    }

    bool charged_within(const std::string& login, const Account& before,
                        std::chrono::seconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (account_of(login) == before && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return account_of(login) != before;
    }
};

// The leech rule: a file whose data went out whole is charged, whatever the
// caller's side answers after it; one broken off before is not.
TEST_F(LineTransfers, ALeecherWhoDropsOnceTheFileIsInIsChargedAndOneWhoDropsMidDataIsNot) {
    add_line_caller("dora");
    FileRow f = paid_file(8 << 20);
    serve();
    using Hold = LineCaller::Hold;
    struct Leech {
        std::string what;
        Hold at;
        bool tagged; // else taken with [G]et at the menu
        bool charged;
    };
    const std::vector<Leech> leeches = {
        {"a tagged file, dropped mid-data", Hold::mid_data, true, false},
        {"a tagged file, dropped before the answer to ZEOF", Hold::before_eof_answer, true, true},
        {"a tagged file, dropped before the answer to ZFIN", Hold::before_fin_answer, true, true},
        {"a file at [G]et, dropped mid-data", Hold::mid_data, false, false},
        {"a file at [G]et, dropped before the answer to ZEOF", Hold::before_eof_answer, false,
         true},
    };
    for (const Leech& l : leeches) {
        SCOPED_TRACE(l.what);
        save_tags("dora", 0, {{f.id, l.tagged ? KW_TAG_TAGGED : KW_TAG_DOWNLOADED}});
        Account before = account_of("dora");
        int64_t copies = copies_recorded("dora");
        auto dora = connect();
        ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
        if (!l.tagged) {
            ASSERT_TRUE(dora->answer("[Q]uit: ", "s") && dora->answer("Search for: ", stem_of(f)) &&
                        dora->answer("or A for all: ", "a") && dora->answer("too? (y/n) ", "n") &&
                        dora->answer("by ZMODEM now? (y/n) ", "n") &&
                        dora->answer("[Q]uit: ", "g") &&
                        dora->answer("File number (Enter for the menu): ", std::to_string(f.id)))
                << dora->screen();
        }
        ASSERT_TRUE(dora->receive_until(pc_folder("dora"), l.at)) << dora->screen();
        dora->drop();

        call_again_and_quit("dora", l.tagged && !l.charged);
        EXPECT_EQ(account_of("dora") != before, l.charged) << "the account";
        EXPECT_EQ(copies_recorded("dora"), copies + (l.charged ? 1 : 0));
        EXPECT_EQ(journal_of("dora").back(), l.charged ? "done" : "undone");
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
        if (l.tagged) {
            EXPECT_EQ(tags_of("dora").front().status,
                      l.charged ? KW_TAG_DOWNLOADED : KW_TAG_TAGGED);
        }
    }
}

// A charge that meets another program's lock once the file went out whole
// is kept as sent and written later, while the board serves or at its next
// start; a download that meets the lock before it starts is not sent, and
// the caller is told the board is busy.
TEST_F(LineTransfers, ADeliveredFileWhoseChargeMeetsALockedDatabaseIsChargedLaterNeverRefunded) {
    add_line_caller("dora");
    FileRow f = paid_file();
    for (bool lock_outlives_serve : {false, true}) {
        SCOPED_TRACE(lock_outlives_serve ? "the lock outlives serve"
                                         : "the lock ends after the caller hung up");
        serve({"--lock-wait", "0.2"});
        save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
        Account before = account_of("dora");
        auto dora = connect();
        ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
        ASSERT_TRUE(dora->receive_until(pc_folder("dora"), LineCaller::Hold::before_fin_answer))
            << dora->screen();
        std::unique_ptr<Database> other = lock_database();
        ASSERT_TRUE(dora->go_on_receiving()) << dora->screen();
        EXPECT_TRUE(dora->wait_for("Sent " + *dos_base_name(f.name))) << dora->screen();
        EXPECT_FALSE(contains(dora->screen(), "nothing was sent or charged")) << dora->screen();
        EXPECT_EQ(journal_of("dora").back(), "sent");
        // The caller hangs up with the file; the charge outlives the line.
        dora->drop();
        if (!lock_outlives_serve) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.reset();
            EXPECT_TRUE(charged_within("dora", before, std::chrono::seconds(10)));
        }
        KwboardEnd served = stop();
        EXPECT_TRUE(contains(served.errors, "its charge is written once the database is free"))
            << served.all();
        if (lock_outlives_serve) {
            EXPECT_EQ(account_of("dora"), before);
            EXPECT_EQ(journal_of("dora").back(), "sent");
            other.reset();
            serve();
            stop();
        }
        EXPECT_NE(account_of("dora"), before);
        EXPECT_EQ(journal_of("dora").back(), "done");
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
    }

    serve({"--lock-wait", "0.2"});
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    Account before = account_of("dora");
    {
        std::unique_ptr<Database> other = lock_database();
        auto dora = connect();
        ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
        EXPECT_TRUE(dora->wait_for("The board is busy")) << dora->screen();
        EXPECT_FALSE(contains(dora->screen(), "missing from its library's folder"));
        dora->drop();
    }
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "locked by another program")) << served.all();
    EXPECT_EQ(account_of("dora"), before);
    EXPECT_EQ(tags_of("dora").front().status, KW_TAG_TAGGED);
}

// The disk under the board fills while a file goes out: its data is the
// caller's, so its charge is owed and written once the disk has room again;
// the board goes on serving every other line. A download that cannot be
// recorded at its start is not sent, and the caller is told why.
TEST_F(LineTransfers, AFullDiskChargesADeliveredFileOnceThereIsRoomAndSendsNoneItCannotRecord) {
    add_line_caller("dora");
    add_line_caller("eve");
    FileRow f = paid_file();
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    // The disk fills as a file size limit does: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    serve();
    std::signal(SIGXFSZ, SIG_DFL);
    Account before = account_of("dora");
    auto eve = logged_in("eve");
    auto dora = connect();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    ASSERT_TRUE(dora->receive_until(pc_folder("dora"), LineCaller::Hold::before_fin_answer))
        << dora->screen();
    std::filesystem::path wal = paths.database.string() + "-wal";
    rlimit room{};
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, nullptr, &room), 0);
    rlimit full = room;
    full.rlim_cur = std::filesystem::file_size(wal);
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, &full, nullptr), 0);
    ASSERT_TRUE(dora->go_on_receiving()) << dora->screen();
    EXPECT_TRUE(dora->wait_for("Sent " + *dos_base_name(f.name))) << dora->screen();
    dora->drop();

    ASSERT_TRUE(eve->search("modem", false)) << eve->screen() << server->errors_so_far();
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, &room, nullptr), 0);
    EXPECT_TRUE(charged_within("dora", before, std::chrono::seconds(10)));

    // A download whose start cannot be recorded is not sent, and the caller
    // is told why.
    auto again = logged_in("dora");
    ASSERT_TRUE(again->answer("[Q]uit: ", "s") && again->answer("Search for: ", stem_of(f)) &&
                again->answer("or A for all: ", "a") && again->answer("too? (y/n) ", "n") &&
                again->answer("by ZMODEM now? (y/n) ", "n"))
        << again->screen();
    full.rlim_cur = std::filesystem::file_size(wal);
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, &full, nullptr), 0);
    ASSERT_TRUE(again->answer("[Q]uit: ", "g") &&
                again->answer("File number (Enter for the menu): ", std::to_string(f.id)))
        << again->screen();
    EXPECT_TRUE(again->wait_for("The board cannot record downloads now")) << again->screen();
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, &room, nullptr), 0);
    ASSERT_TRUE(again->answer("[Q]uit: ", "q")) << again->screen();
    EXPECT_TRUE(again->closed_by_board());
    ASSERT_TRUE(eve->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(eve->closed_by_board());
    KwboardEnd served = stop();
    EXPECT_TRUE(served.end.exited) << served.all();
    EXPECT_TRUE(contains(served.errors, "its charge is written once the database is free"))
        << served.all();
    EXPECT_EQ(copies_recorded("dora"), 1);
    EXPECT_EQ(journal_of("dora").back(), "done");
    EXPECT_EQ(unsettled_downloads("dora"), 0u);
}

// While another program holds the database's lock, a download that waits
// for it holds up no other line: the board answers the others meanwhile.
TEST_F(LineTransfers, ADownloadWaitingForALockHoldsUpNoOtherLine) {
    add_line_caller("dora");
    add_line_caller("eve");
    FileRow f = paid_file();
    serve({"--lock-wait", "30"});
    auto eve = logged_in("eve");
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    std::unique_ptr<Database> other = lock_database();
    auto dora = connect();
    ASSERT_TRUE(dora->answer("Login: ", "dora") && dora->answer("Password: ", password_of("dora")));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(eve->answer("[Q]uit: ", "s") &&
                eve->wait_for("Search for: ", std::chrono::seconds(10)))
        << eve->screen();
    other.reset();
    EXPECT_TRUE(dora->receive_by_zmodem(pc_folder("dora"))) << dora->screen();
    EXPECT_TRUE(dora->wait_for("Sent " + *dos_base_name(f.name))) << dora->screen();
    dora->drop();
    eve->drop();
    KwboardEnd served = stop();
    EXPECT_EQ(copies_recorded("dora"), 1) << served.all();
}

// The processes of a program that serve runs now, each with its state
// (R, S, T for stopped, Z once it has ended).
std::vector<std::pair<pid_t, char>> children_named(int parent, const std::string& name) {
    std::vector<std::pair<pid_t, char>> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm;
        char state = 0;
        int ppid = 0;
        if (stat >> pid >> comm >> state >> ppid && ppid == parent && comm == "(" + name + ")") {
            found.emplace_back(std::stoi(pid), state);
        }
    }
    return found;
}

// A caller who floods the line while the board's sz does not read (it is
// stopped here; a slow one is the same in the long run) is held back by the
// connection, not queued for sz without end; the other callers go on.
TEST_F(LineTransfers, WhatACallerSendsWhileSzRunsIsBoundedAndTheOtherCallersGoOn) {
    add_line_caller("dora");
    add_line_caller("eve");
    FileRow f = paid_file(8 << 20);
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    serve();
    auto eve = logged_in("eve");
    auto dora = connect();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    ASSERT_TRUE(dora->receive_until(pc_folder("dora"), LineCaller::Hold::mid_data));
    auto sz = children_named(server->pid(), "sz");
    ASSERT_EQ(sz.size(), 1u);
    ASSERT_NE(sz.front().second, 'Z') << "sz ended before the flood";
    pid_t held = sz.front().first;
    ::kill(held, SIGSTOP);
    size_t resident_before = server->resident_kib();
    constexpr size_t flood = 256u << 20;
    size_t taken = dora->send_without_reading("x", flood, std::chrono::seconds(5));
    EXPECT_EQ(children_named(server->pid(), "sz").front().second, 'T') << "sz is still held";
    EXPECT_LT(taken, size_t(32) << 20) << "the board took the flood in";
    EXPECT_LT(server->resident_kib(), resident_before + (32u << 10)) << "KiB";
    ASSERT_TRUE(eve->search("modem", false)) << eve->screen();
    ASSERT_TRUE(eve->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(eve->closed_by_board());
    ::kill(held, SIGCONT);
    dora->drop();
}

// The rest of a refused upload's stream is the caller's client still
// sending, not keys for the menu.
TEST_F(LineTransfers, TheRestOfARefusedUploadIsDrainedNotTakenForMenuKeys) {
    add_line_caller("dora");
    serve();
    auto dora = logged_in("dora");
    ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
    ASSERT_TRUE(dora->wait_for(std::string(upload_start))) << dora->screen();
    // More than the board takes for a tag file: each "s" a search at the menu.
    constexpr size_t stream = (2u * 16 << 20) + (2u << 20);
    EXPECT_EQ(dora->send_without_reading("s\r", stream, std::chrono::seconds(60)), stream);
    ASSERT_TRUE(dora->wait_for("Your upload is refused: ")) << dora->screen();
    ASSERT_TRUE(dora->wait_for("[Q]uit: "));
    // The caller's side falls quiet; then the caller types.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    size_t after_refusal = dora->screen().find("Your upload is refused");
    dora->type("q");
    EXPECT_TRUE(dora->wait_for("Goodbye.")) << dora->screen();
    std::string since = dora->screen().substr(after_refusal);
    EXPECT_FALSE(contains(since, "Search for: ")) << since;
    EXPECT_FALSE(contains(since, "Please choose")) << since;
}

// A caller without a ZMODEM client is told what to do, and a transfer whose
// other side never starts is called off after the start limit.
TEST_F(LineTransfers, ATransferWhoseCallersSideNeverStartsIsCalledOffAndSaysSo) {
    add_line_caller("dora");
    FileRow f = paid_file();
    save_tags("dora", 0, {{f.id, KW_TAG_TAGGED}});
    serve({"--start-limit", "1"});
    Account before = account_of("dora");
    auto dora = connect();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    ASSERT_TRUE(dora->wait_for("start your ZMODEM download now (Ctrl-X five times cancels)"))
        << dora->screen();
    EXPECT_TRUE(dora->wait_for("your side did not start the transfer within 1 second"))
        << dora->screen();
    EXPECT_TRUE(dora->wait_for("nothing was sent or charged")) << dora->screen();
    ASSERT_TRUE(dora->answer("what became of each file? (y/n) ", "n")) << dora->screen();

    ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
    EXPECT_TRUE(dora->wait_for("start your ZMODEM upload now (Ctrl-X five times cancels)"))
        << dora->screen();
    EXPECT_TRUE(dora->wait_for(
        "Your upload is refused: your side did not start the transfer within 1 second"))
        << dora->screen();

    std::filesystem::path tags = pc_folder("dora") / "keyword.tag";
    {
        std::ofstream out(tags, std::ios::binary);
        const std::vector<offline::TagPair> pairs = {{f.id, KW_TAG_TAGGED}};
        offline::WriteTagFile(out, 0, pairs);
    }
    ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
    ASSERT_TRUE(dora->send_by_zmodem(tags)) << dora->screen();
    EXPECT_TRUE(dora->wait_for("Your upload is in; the board is finishing it.")) << dora->screen();
    EXPECT_TRUE(dora->wait_for("Your tag file is received: 1 tagged file.")) << dora->screen();
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(dora->closed_by_board());
    EXPECT_EQ(account_of("dora"), before);
}

} // namespace
} // namespace board
