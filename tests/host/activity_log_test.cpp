/*
 * Drives the activity log through a host whose clock the test sets, then reads the file back byte
 * for byte. The fixture's tests write with WriteLog under one handle, while the ActivityLogLine
 * tests build a line without any file. The last test starts this same program many times over, so
 * its body has two parts: the copies write, and the process that started them checks the shared
 * file.
 */
#include "base/activity_log.hpp"
#include "program_copies.hpp"
#include "temp_folder.hpp"
#include "test_host.hpp"

#include <gtest/gtest.h>

namespace {

using testhost::TestHost;

class ActivityLog : public testing::Test {
  protected:
    void SetUp() override {
        TestHost::Get().Reset();
        // The clock counts minutes, so this is day 3 at 09:05, the "L3 09:05" in front of the
        // entries read back.
        TestHost::Get().now = 3 * KW_MINUTES_PER_DAY + 9 * 60 + 5;
    }
    void TearDown() override { TestHost::Get().Reset(); }
    void Log(std::string_view entry) {
        keyword::WriteLog({handle.h1, handle.h2}, logFileName, entry);
    }

    testhost::Handle handle{7, 8};
    std::string logFileName;
    TempFolder folder;
};

TEST_F(ActivityLog, AMissingFileIsCreatedAndEntriesAreAppendedWithDateAndTime) {
    logFileName = (folder.path() / "keyword.log").string();
    Log("FIRST LAST completed search for ZIP, found 2 files.");
    Log("second");
    EXPECT_EQ(ReadWhole(logFileName),
              "L3 09:05 FIRST LAST completed search for ZIP, found 2 files.\r\n"
              "L3 09:05 second\r\n");
}

TEST_F(ActivityLog, AnEmptyNameOrAMissingFolderDropsTheEntry) {
    Log("nothing");
    EXPECT_TRUE(TestHost::Get().ServiceOrdinals().empty()); // not even the date is asked
    logFileName = (folder.path() / "no" / "such" / "keyword.log").string();
    Log("dropped");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no"));
}

TEST(ActivityLogLine, ALongLineIsCutSoThatItsLineEndStillFits) {
    // Nine characters in front and two for the line end leave 244 for the entry: 244 makes 9 + 244
    // + 2 = 255, and from 245 on the entry loses its tail.
    struct Case {
        size_t entryLength;
        size_t lineLength;
    };
    // Date "D3", time "09:05": 9 characters before the entry.
    for (Case c : {Case{10, 21}, Case{244, 255}, Case{245, 255}, Case{400, 255}}) {
        std::string line = keyword::ActivityLogLine("D3", "09:05", std::string(c.entryLength, 'e'));
        EXPECT_EQ(line.size(), c.lineLength) << c.entryLength;
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        EXPECT_EQ(line.find('\r'), line.size() - 2);
    }
}

TEST(ActivityLogLine, ControlCharactersAreWrittenAsQuestionMarks) {
    struct Case {
        std::string entry;
        const char* written;
    };
    // The NUL is added as a character because a plain literal would end there, and "del" stands
    // apart from \x1b because its d and e would be read as hex digits. Bytes from 0x80 up pass
    // unchanged.
    const Case cases[] = {
        {"EVE\r\nD1 00:00 FORGED LINE", "EVE??D1 00:00 FORGED LINE"},
        {"a\nb\rc", "a?b?c"},
        {std::string("tab\tnul") + '\0' + "esc\x1b" + "del\x7f", "tab?nul?esc?del?"},
        {"\x80\xff\xe9 stay", "\x80\xff\xe9 stay"},
        {"~ and blank stay", "~ and blank stay"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyword::ActivityLogLine("D3", "09:05", c.entry),
                  std::string("D3 09:05 ") + c.written + "\r\n");
    }
    // The host's date and time texts are held to the same rule.
    EXPECT_EQ(keyword::ActivityLogLine("D3\r\n", "09:05", "x"), "D3?? 09:05 x\r\n");
}

// Each copy of the program is a board of its own that logs its entries.
TEST_F(ActivityLog, ProcessesSharingOneLogWriteWholeLines) {
    constexpr int kProcesses = 32, kEntries = 1000;
    // A copy started by RunCopies comes through this same test, writes its entries and leaves
    // before the checks.
    if (std::optional<CopyTask> task = ThisCopysTask()) {
        logFileName = task->text;
        for (int e = 0; e < kEntries; ++e) {
            Log("board " + std::to_string(task->index) + " entry " + std::to_string(e) + " " +
                std::string(150, 'x'));
        }
        return;
    }
    logFileName = (folder.path() / "shared.log").string();
    ASSERT_TRUE(
        RunCopies("ActivityLog.ProcessesSharingOneLogWriteWholeLines", kProcesses, logFileName));
    std::string log = ReadWhole(logFileName);
    std::vector<int> perProcess(kProcesses);
    size_t lines = 0;
    for (size_t at = 0, end; at < log.size(); at = end + 2, ++lines) {
        end = log.find("\r\n", at);
        // Without this stop, end + 2 would wrap round and send the loop back to the front of the
        // log.
        ASSERT_NE(end, std::string::npos);
        std::string line = log.substr(at, end - at);
        int board = -1, entry = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "L3 09:05 board %d entry %d", &board, &entry), 2)
            << line;
        // " entry " has 7 characters, and a blank with 150 x makes 151, so a line that lost or
        // gained text has the wrong length.
        ASSERT_EQ(line.size(), line.find(" entry ") + 7 + std::to_string(entry).size() + 151);
        EXPECT_EQ(entry, perProcess.at(board)++); // each board's lines in its own order
    }
    EXPECT_EQ(lines, size_t{kProcesses * kEntries});
}

} // namespace
