// The parts of the board on the line that need no connection: typed lines,
// the paged screen, the check of an uploaded tag file, password hashes and
// the wait after failed logins, where a ZMODEM sender's data is over, and
// how far a telnet link's bytes have got.

#include "caller/dialogue.hpp"
#include "line/caller_network.hpp"
#include "line/failed_logins.hpp"
#include "line/line_screen.hpp"
#include "line/password_checks.hpp"
#include "line/password_hash.hpp"
#include "line/tag_upload.hpp"
#include "line/telnet_link.hpp"
#include "line/typed_lines.hpp"
#include "line/zmodem_watch.hpp"
#include "temp_folder.hpp"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace board {
namespace {

// Drains the lines that are complete so far and stops at the first empty answer. Callers compare
// the whole list rather than a count, so an empty line made by counting CR LF twice shows up.
std::vector<std::string> lines_of(TypedLines& typed) {
    std::vector<std::string> lines;
    while (auto line = typed.next_line()) {
        lines.push_back(*line);
    }
    return lines;
}

TEST(TypedLines, EveryLineEndATelnetClientSendsEndsOneLine) {
    struct Case {
        std::string typed;
        std::vector<std::string> lines;
    };
    // "ab\bc\x7fd" leaves "ad": backspace takes the b, delete takes the c. The escape and bell
    // characters are dropped but the printable "[2J" stays. The second case gives its length, 10,
    // because a plain literal would end at its first NUL, and "\x7f" stands apart from "d" because
    // a hex escape would swallow the d as another digit.
    const std::vector<Case> cases = {
        {"abc\r\n", {"abc"}},
        {std::string("abc\r\0def\r\0", 10), {"abc", "def"}},
        {"abc\rdef\n", {"abc", "def"}},
        {"\r\n\r\n", {"", ""}},
        {"ab\bc\x7f"
         "d\r",
         {"ad"}},
        {"a\x1b[2Jb\x07\r", {"a[2Jb"}},
    };
    for (const Case& c : cases) {
        TypedLines typed;
        typed.type(c.typed);
        EXPECT_EQ(lines_of(typed), c.lines) << testing::PrintToString(c.typed);
    }
    // The CR ends its line, and the LF or NUL belonging to it comes in a later call. The state
    // after a CR must therefore outlive one call to type(), or an empty line would follow "abc".
    TypedLines split;
    split.type("abc\r");
    split.type("\ndef\r");
    split.type(std::string(1, '\0'));
    EXPECT_EQ(lines_of(split), (std::vector<std::string>{"abc", "def"})) << "across reads";
}

TEST(TypedLines, EchoesWhatIsTypedButNothingOfAPassword) {
    TypedLines typed;
    // Rubbing out is echoed as step back, blank, step back, since a backspace alone moves the
    // cursor and leaves the letter on the screen.
    EXPECT_EQ(typed.type("ab\b"), "ab\b \b");
    EXPECT_EQ(typed.type("\r\n"), "\r\n");
    typed.hide(true);
    // Hiding stops the echo, not the editing: the backspace still takes the t, so the line below
    // reads "secre". The line end is still echoed.
    EXPECT_EQ(typed.type("secret\b\r\n"), "\r\n");
    EXPECT_EQ(lines_of(typed), (std::vector<std::string>{"a", "secre"}));
    // Hiding is still on, so the two bytes echoed are the CR LF of the line end.
    EXPECT_EQ(typed.type(std::string(TypedLines::max_line + 20, 'x') + "\r").size(), 2u);
    // An overlong line is cut to max_line, not refused or split. The CR above has ended it, so
    // there is a line to dereference here.
    EXPECT_EQ(typed.next_line()->size(), TypedLines::max_line);
}

const std::string more = more_prompt();
// Erases the prompt in place: back to the left edge, as many blanks as the prompt has characters,
// and back again so that the next line starts in the first column.
const std::string more_erased = "\r" + std::string(more.size(), ' ') + "\r";

TEST(LineScreen, ShowsAPageAtATimeOnceTheTerminalToldItsHeight) {
    LineScreen screen;
    // Three rows make a page of two lines, with the last row left for the prompt. Four lines are
    // thus two full pages, and no prompt follows the second because nothing waits behind it.
    screen.set_rows(3);
    screen.stream() << "one\ntwo\nthree\nfour\n";
    EXPECT_EQ(screen.take_shown(), "one\r\ntwo\r\n" + more);
    EXPECT_TRUE(screen.holding());
    // The answer is how many of the typed characters the prompt used up, not whether it went on.
    EXPECT_EQ(screen.answer_more(" "), 1u);
    EXPECT_EQ(screen.take_shown(), more_erased + "three\r\nfour\r\n");
    EXPECT_FALSE(screen.holding());
    // "three" and "four" have just filled a page; once the caller has typed, the next line appears
    // without a prompt before it.
    screen.caller_typed();
    screen.stream() << "bell\x07 and escape\x1b[2J\n";
    // Control characters in the text come out as "?", so the escape sequence reaches the terminal
    // as harmless letters, while "\n" becomes CR LF.
    EXPECT_EQ(screen.take_shown(), "bell? and escape?[2J\r\n");

    LineScreen unpaged;
    // Without set_rows() nothing is held, however long the output.
    unpaged.stream() << std::string(100, '\n');
    EXPECT_FALSE(unpaged.holding());
}

// The keys of the more-prompt: what they take, and what they leave to be
// typed; a stopped listing hides only up to what the caller must see.
TEST(LineScreen, TheMorePromptTakesItsKeysAndLeavesTheRestTyped) {
    struct Case {
        std::string typed;
        size_t taken;
        bool summary_held; // the summary came while the page was held
        std::string shown; // after the prompt
    };
    // CR LF and CR NUL count as one key of two characters, so 2 are taken and the "s" is left. "N"
    // works in upper case. A key the prompt doesn't know is taken as well, and answered with the
    // list of keys and the prompt again.
    const std::vector<Case> cases = {
        {"\r\ns", 2, false, more_erased + "three\r\nfour\r\n"},
        {std::string("\r\0s", 3), 2, false, more_erased + "three\r\nfour\r\n"},
        {"ys", 1, false, more_erased + "three\r\nfour\r\n"},
        {"qs", 1, false, more_erased},
        {"Ns", 1, true, more_erased + "4 found\r\n"},
        {"x", 1, false, more_erased + more_keys() + "\r\n" + more},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LineScreen screen;
        screen.set_rows(3);
        screen.stream() << "one\ntwo\nthree\nfour\n";
        if (c.summary_held) {
            // Marks what follows as something the caller must see. After "N" the rest of the
            // listing, "three" and "four", is hidden, yet "4 found" comes through.
            screen.must_show();
            screen.stream() << "4 found\n";
        }
        // Throws away the first page and its prompt, so that the comparison below sees just what
        // the key brought.
        screen.take_shown();
        EXPECT_EQ(screen.answer_more(c.typed), c.taken);
        EXPECT_EQ(screen.take_shown(), c.shown);
        // This is the "x" case: the prompt still waits for a key, so later output would be held.
        if (screen.holding()) {
            continue;
        }
        // After "q" the listing stays hidden until the caller must see more.
        screen.caller_typed();
        screen.stream() << "five\n";
        screen.must_show();
        screen.stream() << "next\n";
        std::string after = screen.take_shown();
        // Compares two truths: "five" is missing exactly when "q" was typed. After "N" it shows,
        // because the summary's must_show() had already ended the hiding.
        EXPECT_EQ(after.find("five") == std::string::npos, c.typed == "qs") << after;
        EXPECT_NE(after.find("next"), std::string::npos) << after;
    }
}

TEST(LineScreen, ShowsEverythingHeldBeforeATransfer) {
    LineScreen screen;
    // Two rows leave one line to a page, so "b" and "c" are both held behind the prompt.
    screen.set_rows(2);
    screen.stream() << "a\nb\nc\n";
    screen.show_all();
    // The prompt had gone into the output before show_all(), so it appears here together with its
    // erasure. The held lines follow without another prompt.
    EXPECT_EQ(screen.take_shown(), "a\r\n" + more + more_erased + "b\r\nc\r\n");
    EXPECT_FALSE(screen.holding());
}

class TagUpload : public testing::Test {
  protected:
    std::variant<CheckedTagFile, std::string> upload(const std::string& name,
                                                     const std::string& bytes) {
        // Each upload gets a folder of its own, q1, q2 and so on, because the check looks at the
        // whole folder and refuses one with more than one file.
        std::filesystem::path quarantine = folder.path() / ("q" + std::to_string(++uploads_));
        std::filesystem::create_directory(quarantine);
        std::ofstream(quarantine / name, std::ios::binary) << bytes;
        return check_tag_upload(quarantine, 1000);
    }
    // Gives the reason for a refusal, or an empty string when the file was taken. A search for a
    // reason then fails, as it should in the test.
    std::string refusal(const std::string& name, const std::string& bytes) {
        auto checked = upload(name, bytes);
        return checked.index() == 1 ? std::get<1>(checked) : "";
    }

    TempFolder folder;
    int uploads_ = 0;
};

TEST_F(TagUpload, TakesATagFileReadWholeAndNothingElse) {
    // The name counts in either case. After the two "##" lines comes the flags line, 3, and then
    // two lines to a pair: 1064 with 0, 1065 with 1.
    auto good = upload("KEYWORD.TAG", "## a\r\n## b\r\n3\r\n1064\r\n0\r\n1065\r\n1\r\n");
    // The message is evaluated only on failure, which matters because std::get<1> throws when the
    // upload was taken. ASSERT also stops the test before the std::get<0> below could throw.
    ASSERT_EQ(good.index(), 0u) << std::get<1>(good);
    EXPECT_EQ(std::get<0>(good).flags, 3);
    EXPECT_EQ(std::get<0>(good).pairs, (std::vector<offline::TagPair>{{1064, 0}, {1065, 1}}));

    struct Case {
        std::string name, bytes, reason;
    };
    // In order: a wrong name, flags that are no number, a pair without its second half, a negative
    // number, one too large, missing "##" marks, and a file one byte over the limit of 1000.
    const std::vector<Case> bad = {
        {"notes.txt", "## a\r\n## b\r\n0\r\n", "named keyword.tag"},
        {"keyword.tag", "## a\r\n## b\r\nflags\r\n", "not a tag file"},
        {"keyword.tag", "## a\r\n## b\r\n0\r\n1064\r\n", "not a tag file"},
        {"keyword.tag", "## a\r\n## b\r\n0\r\n-4\r\n0\r\n", "not a tag file"},
        {"keyword.tag", "## a\r\n## b\r\n0\r\n1064\r\n70000\r\n", "not a tag file"},
        {"keyword.tag", "a tag file\r\nit is not\r\n0\r\n", "not a tag file"},
        {"keyword.tag", std::string(1001, '#'), "larger than 1000 bytes"},
    };
    for (const Case& c : bad) {
        // A failing case uploads the file a second time for its message; the numbered folders keep
        // the two apart.
        EXPECT_TRUE(refusal(c.name, c.bytes).find(c.reason) != std::string::npos)
            << c.bytes << ": " << refusal(c.name, c.bytes);
    }
}

TEST_F(TagUpload, RefusesALinkTwoFilesAndNothing) {
    std::filesystem::path quarantine = folder.path() / "links";
    std::filesystem::create_directory(quarantine);
    // The link has the right name and leads to a readable file, so the refusal has to come from
    // looking at the link itself instead of following it.
    std::filesystem::create_symlink("/etc/passwd", quarantine / "keyword.tag");
    EXPECT_EQ(std::get<1>(check_tag_upload(quarantine, 1000)), "it is not a plain file");

    std::filesystem::path two = folder.path() / "two";
    std::filesystem::create_directory(two);
    std::ofstream(two / "keyword.tag") << "## a\r\n## b\r\n0\r\n";
    std::ofstream(two / "other.tag") << "x";
    // The message goes on after these words, so its beginning is compared.
    EXPECT_TRUE(std::get<1>(check_tag_upload(two, 1000)).starts_with("more than one file"));

    std::filesystem::path none = folder.path() / "none";
    std::filesystem::create_directory(none);
    EXPECT_EQ(std::get<1>(check_tag_upload(none, 1000)), "no file arrived");
}

TEST(PasswordHash, KeepsOnlyASaltedYescryptHashThatMatchesItsPasswordAlone) {
    std::string hash = hash_password("open sesame");
    // "$y$" is the prefix by which crypt marks a yescrypt hash.
    EXPECT_TRUE(hash.starts_with("$y$")) << hash;
    EXPECT_EQ(hash.find("open sesame"), std::string::npos);
    EXPECT_NE(hash_password("open sesame"), hash) << "a fresh salt each time";
    EXPECT_TRUE(password_matches("open sesame", hash));
    for (const char* wrong : {"open sesam", "Open sesame", "", "open sesame "}) {
        EXPECT_FALSE(password_matches(wrong, hash)) << wrong;
    }
    // Eleven letters, a NUL and an x make 13. Code that handed the password on as a C string would
    // stop at the NUL and see the right password.
    EXPECT_FALSE(password_matches(std::string("open sesame\0x", 13), hash));
    EXPECT_FALSE(password_matches("open sesame", ""));
    // "*0" is what crypt gives back when it fails. As a stored hash it must match no password, not
    // even through a second failure that yields the same mark.
    EXPECT_FALSE(password_matches("open sesame", "*0"));
}

TEST(FailedLogins, TheWaitDoublesWithEachFailureOfAnAddressUpToItsLimit) {
    FailedLogins failed(std::chrono::milliseconds(100));
    // The time is handed in at each call, so the test moves it on without sleeping.
    auto now = FailedLogins::Clock::now();
    EXPECT_EQ(failed.failed("10.0.0.1", now), std::chrono::milliseconds(100));
    EXPECT_EQ(failed.failed("10.0.0.1", now), std::chrono::milliseconds(200));
    EXPECT_EQ(failed.failed("10.0.0.1", now), std::chrono::milliseconds(400));
    EXPECT_EQ(failed.failed("10.0.0.2", now), std::chrono::milliseconds(100)) << "by address";
    // With the three before, the next failure is the 44th: doubling without a limit would make it
    // 100 ms times 2 to the 43rd. The wait stays at 60000 ms instead.
    for (int i = 0; i < 40; ++i) {
        failed.failed("10.0.0.1", now);
    }
    EXPECT_EQ(failed.failed("10.0.0.1", now), std::chrono::milliseconds(60000));
    failed.succeeded("10.0.0.1");
    EXPECT_EQ(failed.failed("10.0.0.1", now), std::chrono::milliseconds(100));
    // This address had failed once, so a remembered failure would give 200 ms here.
    EXPECT_EQ(failed.failed("10.0.0.2", now + std::chrono::hours(2)),
              std::chrono::milliseconds(100))
        << "forgotten after a quiet hour";
}

TEST(CallerNetwork, AnIpv6CallerCountsByTheSlash64AndAMappedIpv4ByItsAddress) {
    // The first four groups name the /64, so 2001:db8:1:2:3:4:5:6 and 2001:db8:1:2::ffff count as
    // one caller and 2001:db8:1:3::1 as another. An address with a scope, or text that is no
    // address, is counted as it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"[::ffff:192.0.2.7]", "192.0.2.7"},
        {"[2001:db8:1:2:3:4:5:6]", "[2001:db8:1:2::]/64"},
        {"[2001:db8:1:2::ffff]", "[2001:db8:1:2::]/64"},
        {"[2001:db8:1:3::1]", "[2001:db8:1:3::]/64"},
        {"[::1]", "[::]/64"},
        {"[fe80::1%lo]", "[fe80::1%lo]"},
        {"[not an address]", "[not an address]"},
        {"", ""},
    };
    for (const auto& [address, counted] : cases) {
        EXPECT_EQ(counted_address(address), counted) << address;
    }
}

// A guesser who changes address within the /64, or calls the IPv4 address
// again through a listener on IPv6, waits as before.
TEST(FailedLogins, AnIpv6CallerWaitsForTheWholeSlash64) {
    FailedLogins failed(std::chrono::milliseconds(100));
    auto now = FailedLogins::Clock::now();
    EXPECT_EQ(failed.failed("[2001:db8:1:2::1]", now), std::chrono::milliseconds(100));
    EXPECT_EQ(failed.failed("[2001:db8:1:2::99]", now), std::chrono::milliseconds(200));
    // This address never failed itself; it waits because two others of its /64 did.
    EXPECT_GT(failed.next_check("[2001:db8:1:2:aaaa::1]"), now);
    // A default time point means there is nothing to wait for.
    EXPECT_EQ(failed.next_check("[2001:db8:1:3::1]"), FailedLogins::Clock::time_point{});
    EXPECT_EQ(failed.failed("192.0.2.7", now), std::chrono::milliseconds(100));
    EXPECT_EQ(failed.failed("[::ffff:192.0.2.7]", now), std::chrono::milliseconds(200));

    failed.check_started(1, "[2001:db8:1:2::1]");
    EXPECT_TRUE(failed.check_running("[2001:db8:1:2::2]"));
    EXPECT_FALSE(failed.check_running("[2001:db8:1:3::1]"));
    // Running checks are compared by /64, but the ticket gives back the full address it was
    // started with.
    EXPECT_EQ(failed.check_ended(1), "[2001:db8:1:2::1]") << "logged as the caller came";
    // A login from a fifth address clears the wait for the whole /64, including the addresses that
    // failed.
    failed.succeeded("[2001:db8:1:2::5]");
    EXPECT_EQ(failed.next_check("[2001:db8:1:2::1]"), FailedLogins::Clock::time_point{});
}

// Guessers from ever new addresses: the addresses kept stay bounded, and
// the ones that failed last still wait.
TEST(FailedLogins, TheAddressesKeptAreBoundedAndTheLatestStillWait) {
    FailedLogins failed(std::chrono::milliseconds(100));
    auto now = FailedLogins::Clock::now();
    // Three times as many addresses as may be kept, so older ones have to be dropped along the
    // way.
    const size_t guessers = 3 * FailedLogins::most_addresses;
    for (size_t i = 0; i < guessers; ++i) {
        // One millisecond between failures gives them a clear order, so that "the latest" has a
        // meaning.
        now += std::chrono::milliseconds(1);
        // The counter is spread over three parts of the address, so none repeats: 70000 becomes
        // 10.1.17.112.
        failed.failed("10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 255) + "." +
                          std::to_string(i & 255),
                      now);
        ASSERT_LE(failed.addresses(), FailedLogins::most_addresses);
    }
    size_t last = guessers - 1;
    std::string latest = "10." + std::to_string(last >> 16) + "." +
                         std::to_string((last >> 8) & 255) + "." + std::to_string(last & 255);
    EXPECT_GT(failed.next_check(latest), now);
    // A second failure at 200 ms proves the address was kept; a forgotten one would start at 100
    // ms again.
    EXPECT_EQ(failed.failed(latest, now), std::chrono::milliseconds(200));
}

// The answers as the loop gets them: woken by the checks' descriptor.
std::map<uint64_t, bool> answers_of(PasswordChecks& checks, size_t expected) {
    std::map<uint64_t, bool> answers;
    while (answers.size() < expected) {
        pollfd woken{checks.fd(), POLLIN, 0};
        if (::poll(&woken, 1, 10'000) != 1) {
            break;
        }
        for (const PasswordChecks::Answer& a : checks.take()) {
            answers[a.ticket] = a.matches;
        }
    }
    return answers;
}

TEST(PasswordChecks, EachAnswerComesBackUnderItsTicketWithWorkersOrOnTheLoop) {
    const std::string hash = hash_password("open sesame");
    for (size_t workers : {size_t(0), size_t(2)}) {
        // Two rounds of four checks just fill a queue of 8, so no post is refused and its ticket
        // can be dereferenced unseen.
        PasswordChecks checks(workers, 8);
        std::map<uint64_t, bool> expected;
        for (int round = 0; round < 2; ++round) {
            expected[*checks.post(hash, "open sesame")] = true;
            expected[*checks.post(hash, "open sesam")] = false;
            // A check without any hash still gets a ticket and an answer, which is no.
            expected[*checks.post(std::nullopt, "open sesame")] = false;
            expected[*checks.post("*0", "open sesame")] = false;
        }
        EXPECT_EQ(answers_of(checks, expected.size()), expected) << workers << " workers";
        EXPECT_TRUE(checks.take().empty());
    }
}

// A full queue refuses the check rather than grow; the checks still queued
// when the board stops are dropped, not waited for.
TEST(PasswordChecks, TheQueueIsBoundedAndStopsWithoutItsChecks) {
    const std::string hash = hash_password("open sesame");
    PasswordChecks checks(1, 2);
    size_t posted = 0;
    // Posts until the queue refuses; the limit of 100 ends the loop should it never do so. Two are
    // taken if the worker hasn't started yet, three if it has already lifted one off the queue.
    // The rest are still queued when the checks are destroyed.
    while (checks.post(hash, "guess") && posted < 100) {
        ++posted;
    }
    EXPECT_GE(posted, 2u);
    EXPECT_LE(posted, 3u) << "at most the queue and the one being checked";
}

} // namespace
} // namespace board

namespace board {
namespace {

// A sender's frames as sz sends them: a ZDATA header with a 32-bit check,
// a data subpacket of the file's 7 bytes, the ZEOF header at its end. The
// data holds what a ZEOF header looks like once the receiver asked for
// control characters escaped.
std::string zbin32(char type, uint32_t position) {
    std::string h = "*\x18"
                    "C";
    h += type;
    for (int i = 0; i < 4; ++i) {
        h += static_cast<char>((position >> (8 * i)) & 0xff);
    }
    return h + "abcd";
}

TEST(ZmodemSendWatch, FindsTheEndOfTheDataByTheFramingNeverInTheData) {
    // Unescaped, these are the 7 bytes *, 0x03, 0x0b, x, y, z and 0x18: after 0x18 a byte is sent
    // with 0x40 flipped, so "C" means 0x03 and "X" means 0x18. "\x18k" then ends the subpacket and
    // "wxyz" is its check.
    const std::string data = "*\x18"
                             "C\x0bxyz\x18X"
                             "\x18kwxyz";
    const std::string zeof = zbin32('\x0b', 7);
    const std::string zrqinit = "rz\r**\x18"
                                "B00000000000000\r\x8a\x11";
    const std::string stream = zrqinit + zbin32('\x0a', 0) + data + zeof;
    const size_t eof_at = stream.size() - zeof.size();
    // The pieces are cut before everything, after the first byte of the ZEOF header, and three
    // bytes before its end.
    for (size_t split : {size_t(0), stream.size() - zeof.size() + 1, stream.size() - 3}) {
        SCOPED_TRACE(split);
        ZmodemSendWatch watch(7);
        std::string_view first = std::string_view(stream).substr(0, split);
        std::string_view rest = std::string_view(stream).substr(split);
        std::optional<size_t> in_first = watch.end_of_data(first);
        std::optional<size_t> in_rest = watch.end_of_data(rest);
        if (split <= eof_at) {
            EXPECT_EQ(in_first, std::nullopt);
            // The place is counted from the start of the piece handed in, not of the stream. A
            // header that began in an earlier piece is reported at 0.
            EXPECT_EQ(in_rest, eof_at - split);
        } else {
            EXPECT_EQ(in_first, std::nullopt) << "the header is not read whole yet";
            EXPECT_EQ(in_rest, 0u) << "it began before";
        }
    }
    ZmodemSendWatch watch(7);
    EXPECT_EQ(watch.end_of_data(zrqinit + zbin32('\x0a', 0) + data), std::nullopt);
}

// The receiver chooses where sz sends from: a ZEOF is the end of the data
// only at the file's end, once every byte from where the call's data began
// went out (all of the file, or the rest of it for a receiver that holds its
// first part), and one at least.
TEST(ZmodemSendWatch, AZeofOnlyEndsTheDataOnceAllOfTheFileWentOut) {
    const std::string data = "abcdefg\x18kwxyz"; // 7 bytes, then the frame's end
    struct Case {
        std::string what;
        std::string stream;
        bool over;
    };
    // What counts is which bytes went out, not how many. Sending 0 to 5, then 2 to 4, then 5 to 7
    // covers the file. Starting at 3 and sending "de" reaches 5, so going on at 6 leaves byte 5
    // out and the ZEOF ends nothing.
    const std::vector<Case> cases = {
        {"from the start", zbin32('\x0a', 0) + data + zbin32('\x0b', 7), true},
        {"from the start, then again from the middle",
         zbin32('\x0a', 0) + data + zbin32('\x0a', 3) + "defg\x18kwxyz" + zbin32('\x0b', 7), true},
        {"up to the middle, again a part of it, then on from the middle",
         zbin32('\x0a', 0) + "abcde\x18kwxyz" + zbin32('\x0a', 2) + "cd\x18kwxyz" +
             zbin32('\x0a', 5) + "fg\x18kwxyz" + zbin32('\x0b', 7),
         true},
        {"the rest, from the middle", zbin32('\x0a', 3) + "defg\x18kwxyz" + zbin32('\x0b', 7),
         true},
        {"the rest with a gap in it",
         zbin32('\x0a', 3) + "de\x18kwxyz" + zbin32('\x0a', 6) + "g\x18kwxyz" + zbin32('\x0b', 7),
         false},
        {"from past the end", zbin32('\x0a', 100) + "\x18kwxyz" + zbin32('\x0b', 100), false},
        {"from the end", zbin32('\x0a', 7) + "\x18kwxyz" + zbin32('\x0b', 7), false},
        {"no data, a ZEOF at the end", zbin32('\x0b', 7), false},
        {"all of it, a ZEOF elsewhere", zbin32('\x0a', 0) + data + zbin32('\x0b', 9), false},
    };
    for (const Case& c : cases) {
        ZmodemSendWatch watch(7);
        EXPECT_EQ(watch.end_of_data(c.stream).has_value(), c.over) << c.what;
    }
}

} // namespace
} // namespace board

namespace board {
namespace {

// The link needs someone to report to; this test looks at its byte counts alone and ignores the
// events.
struct QuietListener : LinkListener {
    void link_opened(const std::optional<std::string>&) override {}
    void caller_sent(std::string_view) override {}
    void window_size(int, int) override {}
    void terminal_type(std::string_view) override {}
};

// The leech rule compares what the socket took with what was queued: both
// count the bytes as they go on the wire, every byte 255 doubled.
TEST(TelnetLink, TalliesWhatTheSocketTookWithTheEscapingOfByte255) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // The board's end must not block, or the write to a full socket would hang the test. The
    // caller's end stays blocking for the reads below.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    int caller = ends[1];
    TelnetLink link(ends[0]);
    QuietListener listener;
    link.open(listener);
    // Sends whatever the link queued on opening, so that both counts start out equal; they needn't
    // be 0.
    link.writable();
    const uint64_t before = link.tally().queued;
    ASSERT_EQ(link.tally().written, before);

    // Within what a link lets wait, escaped to twice its size.
    link.send(std::string(256 * 1024, '\xff'));
    // 262144 bytes of 255 become 524288 on the wire, and they count as queued before the socket
    // has taken any.
    EXPECT_EQ(link.tally().queued, before + 512 * 1024);
    link.writable();
    EXPECT_LT(link.tally().written, link.tally().queued) << "the socket is full";
    EXPECT_EQ(link.tally().queued - link.tally().written, link.backlog());

    uint64_t read = 0;
    char buffer[65536];
    // Reading makes room and writable() fills it again, so the next read finds bytes waiting. Both
    // conditions are needed: once everything is written, part of it still lies in the socket
    // unread.
    while (link.tally().written < link.tally().queued || read < link.tally().written) {
        ssize_t n = ::read(caller, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        read += static_cast<uint64_t>(n);
        link.writable();
    }
    EXPECT_EQ(read, link.tally().queued);
    ::close(caller);
}

// A ZRPOS past the file's end is seen in hex and binary headers, escaped or
// split across reads; one at the end, or another header, is not.
TEST(ZmodemAskWatch, SeesAZrposPastTheFilesEnd) {
    struct Case {
        std::string what;
        std::string stream;
        bool past;
    };
    // The file is 256 bytes long and positions come lowest byte first: 01010000 is 257, 00010000
    // is 256. In the escaped header "\x18\x50" means 0x10, which makes the position 0x0110, or
    // 272. The binary cases give their lengths because they contain NULs.
    const std::vector<Case> cases = {
        {"hex, one past",
         "**\x18"
         "B0901010000"
         "abcd\r\x8a",
         true},
        {"hex, at the end",
         "**\x18"
         "B0900010000"
         "abcd\r\x8a",
         false},
        {"hex, -1",
         "**\x18"
         "B09ffffffff"
         "abcd\r\x8a",
         true},
        {"hex, a ZACK past",
         "**\x18"
         "B03ffffffff"
         "abcd\r\x8a",
         false},
        {"binary, escaped",
         std::string("*\x18"
                     "A\x09\x18\x50\x01\0\0ab",
                     11),
         true},
        {"binary with a 32-bit check",
         std::string("*\x18"
                     "C\x09\0\0\0\x01"
                     "abcd",
                     12),
         true},
    };
    for (const Case& c : cases) {
        // The first cut falls inside the opening of the header, the second within its body. For
        // the escaped header of 11 bytes it comes after 5, between the escape and the byte it
        // belongs to.
        for (size_t split : {size_t(1), c.stream.size() / 2}) {
            ZmodemAskWatch watch(256);
            bool first = watch.asks_past_end(std::string_view(c.stream).substr(0, split));
            bool rest = watch.asks_past_end(std::string_view(c.stream).substr(split));
            EXPECT_EQ(first || rest, c.past) << c.what << ", split at " << split;
        }
    }
}

} // namespace
} // namespace board
