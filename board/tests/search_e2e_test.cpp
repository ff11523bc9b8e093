// Searches through the real plug-in on the sample board.

#include "calendar/calendar.hpp"
#include "end_to_end.hpp"
#include "site/board_builder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace board {
namespace {

// Splits at CR LF and keeps what follows the last one, so "a\r\nb\r\n" gives "a", "b" and an empty
// string. Callers must check for an empty line before they look at its first byte.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The library headings of a results file, in order.
std::vector<std::string> libraries_in(const std::string& results) {
    std::vector<std::string> names;
    for (const std::string& line : lines_of(results)) {
        // Without the cast, a signed char holding this byte would be -128 and never equal 0x80.
        if (!line.empty() && static_cast<unsigned char>(line[0]) == 0x80) {
            names.push_back(line.substr(1));
        }
    }
    return names;
}

// The IDs of the files in a results file, in its order and with any duplicates kept. A file's line
// is the byte 0x82 followed by the ID, and std::stoi stops at the first character that is no
// digit.
std::vector<int32_t> files_in(const std::string& results) {
    std::vector<int32_t> ids;
    for (const std::string& line : lines_of(results)) {
        if (!line.empty() && static_cast<unsigned char>(line[0]) == 0x82) {
            ids.push_back(std::stoi(line.substr(1)));
        }
    }
    return ids;
}

TEST_F(EndToEnd, ScriptedSearchGivesTheExpectedResultsFile) {
    call("alice", "choose all\nsearch modem\nquit\n");
    std::string expected = ReadWhole(KWBOARD_TEST_DATA "/alice_modem_search.KQR");
    std::string folder = caller_folder("alice");
    // The expected file has a 15-character placeholder where the caller's folder goes, since that
    // path differs from run to run. If the placeholder were missing, find would return npos and
    // replace would throw.
    expected.replace(expected.find("@CALLER_FOLDER@"), 15, folder);
    EXPECT_EQ(results_of("alice"), expected);
    EXPECT_EQ(ReadWhole(paths.activity_log),
              "1996-04-07 20:19 ALICE ARCHER completed search for MODEM, found 27 files.\r\n");
}

TEST_F(EndToEnd, EachCallerSearchesWhatIsOpenToThem) {
    struct Case {
        const char* login;
        const char* script;
        std::vector<std::string> libraries;
    };
    // "." is in every file name, so the results list every library searched.
    const Case cases[] = {
        {"alice",
         "search .\nquit\n",
         {"General Utilities", "Archivers and Compression", "Communications",
          "Registered Utilities", "C and C++", "Pascal", "Assembler", "Arcade Games",
          "Adventures and Puzzles", "Modem Games"}},
        {"guest",
         "search .\nquit\n",
         {"General Utilities", "Archivers and Compression", "Communications", "C and C++", "Pascal",
          "Assembler", "Arcade Games", "Adventures and Puzzles"}},
        {"sysop",
         "cdrom on\nsearch .\nquit\n",
         {"General Utilities", "Archivers and Compression", "Communications",
          "Registered Utilities", "C and C++", "Pascal", "Assembler", "Arcade Games",
          "Adventures and Puzzles", "Modem Games", "Sysop Tools", "CD Utilities", "CD Games"}},
        {"bob",
         "choose 3 6\ncdrom on\nsearch .\nquit\n",
         {"Arcade Games", "Adventures and Puzzles", "Modem Games", "CD Utilities", "CD Games"}},
    };
    // The lists are compared in order, so a library that is missing, added or out of place fails
    // the case. The cases differ by the caller's access, by "cdrom on", which brings in the CD
    // libraries, and by "choose", which narrows bob's search to conferences 3 and 6.
    for (const Case& c : cases) {
        call(c.login, c.script);
        EXPECT_EQ(libraries_in(results_of(c.login)), c.libraries) << c.login;
    }
}

// A conference that does not exist or is closed to the caller is refused,
// and a search that did not run leaves the results file as it was.
TEST_F(EndToEnd, AChoiceOfAConferenceNotOfferedIsRefusedAndTheResultsStay) {
    // A first search that does run gives the results to compare with. It must have found
    // something, or an untouched file could not be told from an emptied one.
    call("guest", "search modem\nquit\n");
    const std::string results = results_of("guest");
    ASSERT_FALSE(files_in(results).empty());
    // The second script names conference 1, which is open to the guest, beside 99, which is not
    // offered. One bad number refuses the whole choice, so conference 1 is not searched either.
    for (const char* script : {"choose 4\nsearch zip\nquit\n", "choose 1 99\nsearch zip\nquit\n"}) {
        std::string screen = call("guest", script);
        EXPECT_NE(screen.find("is not one you may search; nothing was searched."),
                  std::string::npos)
            << screen;
        EXPECT_EQ(results_of("guest"), results) << script;
    }

    // At the terminal the offered list shows again, and a choice among it
    // is searched.
    std::string screen = call_at_terminal("guest", "s\nzip\n4\n99 1\n1\nn\nq\n");
    // The first text runs from the refusal straight into the list, which proves that the list is
    // shown again after the refusal and not just once at the start.
    for (const char* seen : {"Conference 4 is not one you may search.\n\nConferences you may "
                             "search:\n  1  Main Board\n",
                             "Conference 99 is not one you may search.", "files found."}) {
        EXPECT_NE(screen.find(seen), std::string::npos) << seen << "\n" << screen;
    }
    // The search for "zip" in conference 1 did run and has replaced the results for "modem".
    EXPECT_NE(results_of("guest"), results);
}

TEST_F(EndToEnd, NewFilesSearchFindsTheUploadsOfTheLastDays) {
    call("alice", "new 100\nquit\n");
    // Today counts as one of the 100 days, so the search starts 99 days before midnight of 7 April
    // 1996, at 00:00 on 30 December 1995.
    int32_t since = to_date_time({{1996, 4, 7}, 0, 0}) - 99 * minutes_per_day;
    BoardSite site = open_site();
    std::set<int32_t> expected;
    // The expected files are read from the board itself. Conference 6 is left out because the
    // script does not turn the CD-ROMs on.
    for (int32_t conf : {1, 2, 3}) {
        for (int32_t lib : site.board().library_ids(conf)) {
            for (int32_t id : site.board().file_ids(lib)) {
                if (site.board().file(id)->ul_date >= since) {
                    expected.insert(id);
                }
            }
        }
    }
    std::vector<int32_t> found = files_in(results_of("alice"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::set<int32_t>(found.begin(), found.end()), expected);
    // The sets above would hide a file listed twice; the count does not.
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(ReadWhole(paths.activity_log),
              "1996-04-07 20:19 ALICE ARCHER Searching for New Files uploaded in last 100 "
              "day(s).\r\n");
}

TEST_F(EndToEnd, ACallerHaltsSearchesAtAnyPointAndSearchesOnAfterwards) {
    // After none found, the answer to the conference list is still due when
    // the halt goes in; the plug-in drops it.
    std::string transcript =
        call("alice", "halt after 2\nsearch modem\nhalt after 0\nsearch modem\n"
                      "quit\n");
    // Both searches of this call were halted, one with two files already found, and neither may
    // leave a results file.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(caller_folder("alice")) / "KEYWORD.KQR"));
    // The halt set before the search for "zip" would apply to the next search as well, so "halt
    // off" must come before "modem" for that one to run to its end.
    call("alice", "halt after 0\nsearch zip\nhalt off\nsearch modem\nquit\n");
    // The log gathers the lines of both calls in the order of their searches, the halted ones with
    // the files found up to the halt.
    EXPECT_EQ(ReadWhole(paths.activity_log),
              "1996-04-07 20:19 ALICE ARCHER halted search for MODEM after 2 files.\r\n"
              "1996-04-07 20:19 ALICE ARCHER halted search for MODEM after 0 files.\r\n"
              "1996-04-07 20:19 ALICE ARCHER halted search for ZIP after 0 files.\r\n"
              "1996-04-07 20:19 ALICE ARCHER completed search for MODEM, found 27 files.\r\n");
    EXPECT_EQ(files_in(results_of("alice")).size(), 27u);
    EXPECT_NE(transcript.find("> halt after 2 files\nThe search was stopped.\n"), std::string::npos)
        << transcript;
}

TEST_F(EndToEnd, DetailsShowTheWholeDescription) {
    BoardSite site = open_site();
    std::vector<int32_t> ids = site.board().file_ids(10);
    const FileRow welcome = *site.board().file(ids.back());
    // Guards the test's own data: with a short description, a details screen that cut long ones
    // would pass unnoticed.
    ASSERT_GT(welcome.description.size(), 200u);
    std::string transcript =
        call("alice", "search welcome\nshow " + std::to_string(welcome.id) + "\nquit\n");
    EXPECT_NE(
        transcript.find("File " + std::to_string(welcome.id) + ": WELCOME_TO_T  " + welcome.title),
        std::string::npos)
        << transcript;
    // The description must appear as one unbroken run, so wrapping it or changing a byte of it on
    // the way to the screen would fail here.
    EXPECT_NE(transcript.find(welcome.description), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Price $0.00 (free download)"), std::string::npos) << transcript;
}

TEST_F(EndToEnd, APersonAtTheTerminalSearchesAndFetches) {
    // Search "modem" in conference 3 without CD-ROMs, a wrong letter, the
    // details of a file found, fetch it, then files the search did not find.
    std::string screen =
        call_at_terminal("bob", "s\nmodem\n3\nn\nx\nd\n1209\ng\n1209\ng\n5\nd\n1211\nq\n");
    for (const char* seen :
         {"Conferences you may search:\n  1  Main Board\n  2  Programmers' Corner\n"
          "  3  Games Arcade\n  6  Shareware CD-ROM\n",
          "Games Arcade\n  Arcade Games\n", "Please choose one of the letters",
          "File 1209: ", "Downloading File.", "File 5 is not among the files offered to you",
          "File 1211 is not among the files offered to you", "Goodbye."}) {
        // Looks for each text anywhere on the screen; their order is not checked.
        EXPECT_NE(screen.find(seen), std::string::npos) << seen << "\n" << screen;
    }
    // In the list of conferences, "Main Board" is followed by the next number. Followed by a
    // library's name, it would be a heading of the search, and conference 1 was not chosen.
    EXPECT_EQ(screen.find("Main Board\n  General"), std::string::npos) << screen;
}

TEST_F(EndToEnd, TheTerminalTakesLastCallLetsTheFileNumberGoAndPagesListings) {
    // New files since the last call with "L", then a file number left empty.
    std::string screen = call_at_terminal("bob", "n\nl\n\nd\n\nq\n");
    // The small "l" must be taken at once, without the prompt being repeated.
    EXPECT_EQ(screen.find("Please type L"), std::string::npos) << screen;
    EXPECT_NE(screen.find("6 day(s) since your last call"), std::string::npos) << screen;
    // The empty answer leads straight back to the menu, with no message about a file that is not
    // offered.
    EXPECT_NE(screen.find("File number (Enter for the menu): \n[S]earch"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Goodbye."), std::string::npos) << screen;

    // Twenty-seven files on a terminal of ten rows: one page, then Q
    // hides the rest, and the count still shows.
    std::string paged = call_at_terminal("alice", "s\nmodem\n\nn\nq\nq\n", 10);
    size_t more = paged.find("-- more? (Y, or Q to stop) ");
    ASSERT_NE(more, std::string::npos) << paged;
    // Q must end the paging for the whole listing, so no second prompt may follow the first.
    EXPECT_EQ(paged.find("-- more?", more + 1), std::string::npos) << paged;
    EXPECT_NE(paged.find("27 files found.", more), std::string::npos) << paged;
    std::string shown = paged.substr(0, more);
    size_t listed_from = shown.find("Searching...");
    ASSERT_NE(listed_from, std::string::npos) << paged;
    // Ten rows hold nine finished lines and the prompt on the tenth. Counting starts at
    // "Searching..." because what was typed and shown before it is not part of the listing.
    EXPECT_LE(std::count(shown.begin() + static_cast<long>(listed_from), shown.end(), '\n'), 9)
        << paged;
}

// A caller who never called is offered, and told of, the files new since
// being added: no word of a last call.
TEST_F(EndToEnd, AtTheTerminalAFirstCallSaysNothingOfALastCall) {
    {
        // The inner block closes this site before the call is made.
        BoardSite site = open_site();
        CallerRow newby;
        newby.login = "newby";
        newby.first_name = "NEW";
        newby.second_name = "BY";
        newby.last_call = *parse_date_time("1996-04-01 10:00");
        // The date set above stays in the record as the moment that "L" searches from, while this
        // mark makes the board word it as a first call.
        site.callers().set_never_called(add_caller(site.paths(), site.callers(), newby));
    }
    std::string screen = call_at_terminal("newby", "n\nl\n\nq\n");
    for (const char* seen : {"New files since you were added [L], or of the last how many days? ",
                             ": your first call.\n"}) {
        EXPECT_NE(screen.find(seen), std::string::npos) << seen << "\n" << screen;
    }
    // The prompts for other callers speak of a "last call"; here the words may not appear anywhere
    // on the screen.
    EXPECT_EQ(screen.find("last call"), std::string::npos) << screen;
}

} // namespace
} // namespace board
