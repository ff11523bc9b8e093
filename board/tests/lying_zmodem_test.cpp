// A caller whose ZMODEM side lies to the board's sz and rz: positions past
// the file's end, skips, aborts and cancels in the middle, answers that never
// come, names that leave the quarantine folder. kwboard serve as built, the
// real sz and rz, the caller's side the test's own. A download is charged
// only when all of its file went out, a tag file taken only whole and only
// into the caller's folder, and the line comes back within its limits.

#include "line_board.hpp"
#include "zmodem_peer.hpp"

#include <files/tag_file.hpp>
#include <fstream>
#include <functional>
#include <keyword/keyword.h>
#include <sstream>
#include <thread>

namespace board {
namespace {

using namespace std::chrono_literals;
using Frame = ZmodemPeer::Frame;

// A small file, and one whose data outlasts what the sockets buffer, so
// that a side that stops half way has not had it all.
constexpr size_t small_size = 48 * 1024;
constexpr size_t large_size = 8 << 20;

class LyingZmodem : public LineBoard {
  protected:
    void SetUp() override {
        add_line_caller("dora");
        small = paid_file(small_size);
        large = paid_file(large_size, " AND ID <> " + std::to_string(small.id));
        serve({"--transfer-limit", "20"});
    }

    // The state of the caller's last download in the journal.
    std::string last_download(const std::string& login) {
        BoardSite site = open_site();
        Statement s = site.database().prepare(
            "SELECT State FROM Download WHERE CallerID = ?1 AND State <> 'refused' "
            "ORDER BY ID DESC LIMIT 1");
        s.bind(1, site.callers().find(login)->id);
        return s.step() ? s.text(0) : "";
    }

    void expect_whole_database() {
        BoardSite site = open_site();
        Statement check = site.database().prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), "ok");
    }

    FileRow small;
    FileRow large;
};

// The caller's side falls quiet, so that what is typed next is not drained
// as the rest of its stream.
void fall_quiet() {
    std::this_thread::sleep_for(2500ms);
}

// The caller's side of one transfer played by `act`, then the board's words
// read again from where it began.
void play(LineCaller& caller, const std::function<void(ZmodemPeer&)>& act) {
    size_t mark = caller.screen_mark();
    {
        ZmodemPeer peer(caller);
        act(peer);
    }
    fall_quiet();
    caller.look_again_from(mark);
}

// Data subpackets up to the frame's end or the next header, the ones that
// ask for it acknowledged; the header, if one came.
std::optional<Frame> take_data(ZmodemPeer& peer, uint32_t& at, size_t at_most = SIZE_MAX) {
    uint64_t before = peer.data_seen();
    while (auto f = peer.next()) {
        if (f->kind != Frame::Kind::subpacket) {
            return f;
        }
        at += static_cast<uint32_t>(f->data.size());
        if (f->end == zm::crcw || f->end == zm::crcq) {
            peer.hex_header(zm::ack, at);
        }
        if (peer.data_seen() - before >= at_most) {
            return f;
        }
    }
    return std::nullopt;
}

// The receiver's side ready once the board's sz asks, with a receive buffer
// of `buffer` bytes (0: no limit).
void ready(ZmodemPeer& peer, uint32_t buffer = 0) {
    ASSERT_TRUE(peer.until(zm::rqinit));
    peer.hex_header(zm::rinit, 0x0300'0000 | buffer);
}

// The receiver's side from the board's ZFILE on, answered with `from`.
void ask_from(ZmodemPeer& peer, uint32_t from) {
    ASSERT_TRUE(peer.until(zm::file));
    peer.hex_header(zm::rpos, from);
}

// The batch's end once the board's sz has sent ZEOF: answered truthfully.
void finish(ZmodemPeer& peer) {
    peer.hex_header(zm::rinit, 0x0300'0000);
    if (peer.until(zm::fin)) {
        peer.hex_header(zm::fin, 0);
        peer.raw("OO");
    }
}

void honest(ZmodemPeer& peer, uint32_t buffer) {
    ASSERT_NO_FATAL_FAILURE(ready(peer, buffer));
    ASSERT_NO_FATAL_FAILURE(ask_from(peer, 0));
    uint32_t at = 0;
    std::optional<Frame> f;
    while ((f = take_data(peer, at)) && !(f->kind == Frame::Kind::header && f->type == zm::eof)) {
    }
    ASSERT_TRUE(f) << "no ZEOF";
    finish(peer);
}

// A receiver that holds the file's first part from a broken-off call asks
// for the rest.
void resumed(ZmodemPeer& peer, uint32_t from) {
    ASSERT_NO_FATAL_FAILURE(ready(peer));
    ASSERT_NO_FATAL_FAILURE(ask_from(peer, from));
    uint32_t at = from;
    std::optional<Frame> f;
    while ((f = take_data(peer, at)) && !(f->kind == Frame::Kind::header && f->type == zm::eof)) {
    }
    ASSERT_TRUE(f) << "no ZEOF";
    finish(peer);
}

// Takes half the file, then does `lie`.
void half_then(ZmodemPeer& peer, const std::function<void(ZmodemPeer&)>& lie) {
    ASSERT_NO_FATAL_FAILURE(ready(peer));
    ASSERT_NO_FATAL_FAILURE(ask_from(peer, 0));
    uint32_t at = 0;
    take_data(peer, at, large_size / 2);
    lie(peer);
}

void from_then_finish(ZmodemPeer& peer, uint32_t from) {
    ASSERT_NO_FATAL_FAILURE(ready(peer));
    ASSERT_NO_FATAL_FAILURE(ask_from(peer, from));
    if (peer.until(zm::eof)) {
        finish(peer);
    }
    EXPECT_EQ(peer.data_seen(), 0u) << "nothing lies past the file's end";
    EXPECT_LE(peer.data_from().value_or(0), small_size) << "nor is sent from there";
}

// Each lie during a tagged download of a paid file: whether the caller is
// charged, and the line back at the menu within the transfer's limit.
TEST_F(LyingZmodem, ADownloadIsChargedOnlyWhenAllOfItsFileWentOut) {
    struct Lie {
        std::string what;
        std::function<void(ZmodemPeer&)> act;
        bool charged;
        bool large = false; // of the large file, else of the small one
    };
    const std::vector<Lie> lies = {
        {"the truth", [](ZmodemPeer& p) { honest(p, 0); }, true},
        {"a receive buffer of 32 bytes", [](ZmodemPeer& p) { honest(p, 32); }, true},
        {"garbage between frames",
         [](ZmodemPeer& p) {
             p.raw("garbage **\x18Q \x18\x18 more");
             honest(p, 0);
         },
         true},
        {"ZRPOS past the file's end", [](ZmodemPeer& p) { from_then_finish(p, small_size + 1000); },
         false},
        {"ZRPOS at the file's end", [](ZmodemPeer& p) { from_then_finish(p, small_size); }, false},
        {"the rest of a download broken off before",
         [](ZmodemPeer& p) { resumed(p, small_size / 2); }, true},
        {"ZRPOS of -1", [](ZmodemPeer& p) { from_then_finish(p, 0xffff'ffff); }, false},
        {"ZSKIP",
         [](ZmodemPeer& p) {
             ASSERT_NO_FATAL_FAILURE(ready(p));
             ASSERT_TRUE(p.until(zm::file));
             p.hex_header(zm::skip, 0);
             if (p.until(zm::fin)) {
                 p.hex_header(zm::fin, 0);
                 p.raw("OO");
             }
         },
         false},
        {"half the file, then ZRPOS past its end",
         [](ZmodemPeer& p) {
             half_then(p, [](ZmodemPeer& q) {
                 q.hex_header(zm::rpos, large_size + 10);
                 if (q.until(zm::eof)) {
                     finish(q);
                 }
             });
         },
         false, true},
        {"half the file, then ZABORT",
         [](ZmodemPeer& p) { half_then(p, [](ZmodemPeer& q) { q.hex_header(zm::abort, 0); }); },
         false, true},
        {"half the file, then ZFERR",
         [](ZmodemPeer& p) { half_then(p, [](ZmodemPeer& q) { q.hex_header(zm::ferr, 0); }); },
         false, true},
        {"half the file, then ZMODEM's cancel",
         [](ZmodemPeer& p) { half_then(p, [](ZmodemPeer& q) { q.cancel(); }); }, false, true},
        {"the same position again and again",
         [](ZmodemPeer& p) {
             ASSERT_NO_FATAL_FAILURE(ready(p));
             ASSERT_NO_FATAL_FAILURE(ask_from(p, 0));
             for (int i = 0; i < 40; ++i) {
                 uint32_t at = 0;
                 if (!take_data(p, at, 1)) {
                     break;
                 }
                 p.hex_header(zm::rpos, 0);
             }
         },
         false, true},
        {"ZRQINIT back",
         [](ZmodemPeer& p) {
             ASSERT_TRUE(p.until(zm::rqinit));
             for (int i = 0; i < 3; ++i) {
                 p.hex_header(zm::rqinit, 0);
                 p.next(2s);
             }
         },
         false},
        {"no answer to ZEOF",
         [](ZmodemPeer& p) {
             ASSERT_NO_FATAL_FAILURE(ready(p));
             ASSERT_NO_FATAL_FAILURE(ask_from(p, 0));
             p.until(zm::eof);
         },
         true},
        {"no answer to ZFIN",
         [](ZmodemPeer& p) {
             ASSERT_NO_FATAL_FAILURE(ready(p));
             ASSERT_NO_FATAL_FAILURE(ask_from(p, 0));
             ASSERT_TRUE(p.until(zm::eof));
             p.hex_header(zm::rinit, 0x0300'0000);
             p.until(zm::fin);
         },
         true},
        {"one byte a second",
         [](ZmodemPeer& p) {
             auto start = std::chrono::steady_clock::now();
             while (std::chrono::steady_clock::now() - start < 21s) {
                 p.raw("*");
                 std::this_thread::sleep_for(1s);
             }
         },
         false},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        const FileRow& paid = lie.large ? large : small;
        save_tags("dora", 0, {{paid.id, KW_TAG_TAGGED}});
        Account before = account_of("dora");
        int64_t copies = copies_recorded("dora");
        auto dora = connect();
        ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
        ASSERT_TRUE(dora->wait_for("start your ZMODEM download now")) << dora->screen();
        play(*dora, lie.act);
        // Back at the board's words within the transfer's limit, and the
        // rest of the stream drained.
        ASSERT_TRUE(dora->answer("what became of each file? (y/n) ", "n")) << dora->screen();
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q")) << dora->screen();
        EXPECT_TRUE(dora->closed_by_board());
        EXPECT_EQ(account_of("dora") != before, lie.charged) << "the account";
        EXPECT_EQ(copies_recorded("dora"), copies + (lie.charged ? 1 : 0));
        EXPECT_EQ(last_download("dora"), lie.charged ? "done" : "undone");
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
        EXPECT_EQ(tags_of("dora").front().status, lie.charged ? KW_TAG_DOWNLOADED : KW_TAG_TAGGED);
        expect_whole_database();
    }
}

std::string tag_file_text(int32_t id) {
    std::ostringstream out;
    const std::vector<offline::TagPair> pairs = {{id, KW_TAG_TAGGED}};
    offline::WriteTagFile(out, 0, pairs);
    return out.str();
}

// Each lie during an upload of the tag file: what the board keeps as the
// caller's tag file, and that nothing lands beside it.
TEST_F(LyingZmodem, AnUploadIsTakenOnlyWholeAndOnlyAsTheCallersTagFile) {
    const std::filesystem::path outside = folder.path() / "outside.tag";
    struct Lie {
        std::string what;
        std::function<void(ZmodemPeer&)> act;
        std::optional<int32_t> taken; // the id of the tag file taken
    };
    const std::vector<Lie> lies = {
        {"the truth",
         [](ZmodemPeer& p) { p.send_file("keyword.tag", tag_file_text(101)) && p.end_batch(); },
         101},
        {"a name up two folders",
         [](ZmodemPeer& p) {
             p.send_file("../../keyword.tag", tag_file_text(102)) && p.end_batch();
         },
         std::nullopt},
        {"a name from the root",
         [&outside](ZmodemPeer& p) {
             p.send_file(outside.string(), tag_file_text(103)) && p.end_batch();
         },
         std::nullopt},
        {"a DOS path",
         [](ZmodemPeer& p) {
             p.send_file("C:\\KEYWORD\\keyword.tag", tag_file_text(104)) && p.end_batch();
         },
         std::nullopt},
        // What came up to the sender's ZEOF is the file: the size it
        // declares is only its word.
        {"a huge declared size",
         [](ZmodemPeer& p) {
             p.send_file("keyword.tag", tag_file_text(105), 1ull << 40) && p.end_batch();
         },
         105},
        {"the tag file twice",
         [](ZmodemPeer& p) {
             p.send_file("keyword.tag", tag_file_text(106)) &&
                 p.send_file("KEYWORD.TAG", tag_file_text(107)) && p.end_batch();
         },
         std::nullopt},
        {"half of it, then ZMODEM's cancel",
         [](ZmodemPeer& p) {
             std::string text = tag_file_text(108);
             p.send_file("keyword.tag", text.substr(0, text.size() / 2), text.size());
             p.cancel();
         },
         std::nullopt},
        {"no ZFIN", [](ZmodemPeer& p) { p.send_file("keyword.tag", tag_file_text(109)); },
         std::nullopt},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        save_tags("dora", 0, {{100, KW_TAG_DOWNLOADED}});
        auto dora = logged_in("dora");
        ASSERT_TRUE(dora->answer("[Q]uit: ", "u")) << dora->screen();
        ASSERT_TRUE(dora->wait_for("start your ZMODEM upload now")) << dora->screen();
        play(*dora, lie.act);
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q")) << dora->screen();
        EXPECT_TRUE(dora->closed_by_board());
        EXPECT_EQ(tags_of("dora").front().id, lie.taken.value_or(100));
        EXPECT_FALSE(std::filesystem::exists(outside));
        EXPECT_FALSE(std::filesystem::exists(paths.root / "keyword.tag"));
        EXPECT_FALSE(std::filesystem::exists(paths.root.parent_path() / "keyword.tag"));
        EXPECT_TRUE(std::filesystem::is_empty(paths.root / "transfers"));
    }
}

} // namespace
} // namespace board
