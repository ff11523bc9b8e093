/*
 * Checks the text that a search leaves in a caller's folder, from a single line up to the whole
 * results file. The title test compares results_title with literal lines. The recorder test drives
 * one ResultsRecorder through start, a conference heading and file records, and ends the search
 * with abandon or save. It counts the folder's entries at each stage to tell a search still being
 * written from one that is finished.
 */
#include "errors/board_error.hpp"
#include "session/results_recorder.hpp"
#include "site/caller_files.hpp"
#include "temp_folder.hpp"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <keyword/keyword.h>

namespace board {
namespace {

TEST(ResultsTitle, LinesUpNameSizeAndDateAsTheResultsFileHasThem) {
    struct Case {
        FoundFile file;
        const char* line;
    };
    // The name is padded to 12, the size right-aligned in 9 after a space, and the date padded to
    // 11 between double spaces. UNZIP.EXE thus has 3 + 1 + 4 = 8 spaces before 12345. Wider values
    // are not cut but push the rest right, as the 13-byte name and the 11 characters of INT_MIN
    // do.
    const Case cases[] = {
        {{1, "UNZIP.EXE", 12345, "07 Apr 1996", "Unzip tool"},
         "UNZIP.EXE        12345  07 Apr 1996  Unzip tool"},
        {{2, "", 0, "", ""}, "                     0               "},
        {{3, "ABCDEFGH.ZIPX", INT_MIN, "a date of twenty ch", "T"},
         "ABCDEFGH.ZIPX -2147483648  a date of twenty ch  T"},
        {{4, "A.B", 123456789, "x", "Title with \xe9"},
         "A.B          123456789  x            Title with \xe9"},
    };
    for (const Case& c : cases) {
        // Old text in the string shows that results_title replaces the line instead of appending
        // to it.
        std::string line = "left from the line before";
        results_title(c.file, line);
        EXPECT_EQ(line, c.line) << c.file.id;
    }
}

size_t entries_of(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

TEST(ResultsRecorder, WritesAsTheSearchGoesAndReplacesTheResultsFileOnlyWhenSaved) {
    TempFolder folder;
    Folder home = Folder::open(folder.path());
    std::filesystem::path results = folder.path() / results_file_leaf;
    WriteWhole(results, "the last search's results");
    ResultsRecorder recorder;
    auto search = [&](size_t files) {
        recorder.start(home, {"wording", "SYSTEM", "C:\\TAGS", "07 Apr 1996 20:19"});
        recorder.conference_heading(RequestRecord().set_code(KW_RQ_CONF_HEADING).set_text("C\x07"));
        for (size_t i = 0; i < files; ++i) {
            recorder.file_found(RequestRecord()
                                    .set_code(KW_RQ_FILE_FOUND)
                                    .set_id(static_cast<int32_t>(i + 1))
                                    .set_file_name("F.ZIP")
                                    .set_text(std::string(200, 't')));
        }
    };
    // A stopped search leaves the last results and nothing of its own.
    search(2000);
    // The old results file and the one being written.
    EXPECT_EQ(entries_of(folder.path()), 2u);
    recorder.abandon();
    EXPECT_EQ(entries_of(folder.path()), 1u);
    EXPECT_EQ(ReadWhole(results), "the last search's results");
    // More than a piece of 64 KiB, written on as it came.
    search(2000);
    recorder.save();
    EXPECT_EQ(recorder.found(), 2000u);
    EXPECT_EQ(entries_of(folder.path()), 1u);
    std::string written = ReadWhole(results);
    EXPECT_EQ(written.rfind("Keyword Quarrix search results, 07 Apr 1996 20:19\r\nwording\r\n", 0),
              0u);
    // The literal is split because a hex escape would otherwise take the C as a further digit.
    EXPECT_NE(written.find("\x7f"
                           "C\r\n"),
              std::string::npos)
        << "control characters left out";
    EXPECT_NE(written.find("\x82"
                           "2000\r\n F.ZIP"),
              std::string::npos);
    // The save above ended the search, so a second one without a new start must throw.
    EXPECT_THROW(recorder.save(), BoardError) << "no search to save";
}

} // namespace
} // namespace board
