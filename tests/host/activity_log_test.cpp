#include "engine/plug_instance.hpp"
#include "host/activity_log.hpp"
#include "temp_folder.hpp"
#include "test_host.hpp"

#include <gtest/gtest.h>

namespace {

using testhost::TestHost;

class ActivityLog : public testing::Test {
  protected:
    void SetUp() override {
        TestHost::Get().Reset();
        TestHost::Get().now = 3 * KW_MINUTES_PER_DAY + 9 * 60 + 5;
        TestHost::Get().CallerOf(handle).record = &instance;
    }
    void TearDown() override { TestHost::Get().Reset(); }
    void Log(std::string_view entry) { keyword::WriteLog({handle.h1, handle.h2}, entry); }

    testhost::Handle handle{7, 8};
    keyword::TPlugInstance instance;
    TempFolder folder;
};

TEST_F(ActivityLog, AMissingFileIsCreatedAndEntriesAreAppendedWithDateAndTime) {
    instance.LogFileName = (folder.path / "keyword.log").string();
    Log("FIRST LAST completed search for ZIP, found 2 files.");
    Log("second");
    EXPECT_EQ(ReadWhole(instance.LogFileName),
              "D3 09:05 FIRST LAST completed search for ZIP, found 2 files.\r\n"
              "D3 09:05 second\r\n");
}

TEST_F(ActivityLog, AnEmptyNameOrAMissingFolderDropsTheEntry) {
    Log("nothing");
    EXPECT_TRUE(TestHost::Get().ServiceOrdinals().empty()); // not even the date is asked
    instance.LogFileName = (folder.path / "no" / "such" / "keyword.log").string();
    Log("dropped");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "no"));
}

TEST(ActivityLogLine, ALongLineIsCutSoThatItsLineEndStillFits) {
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

} // namespace
