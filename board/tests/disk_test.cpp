// The board's one way to write a file and its safe reader of caller files,
// against what a caller can plant: links, FIFOs, devices, files too large.

#include "disk/caller_file.hpp"
#include "disk/disk_error.hpp"
#include "disk/new_file.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace board {
namespace {

class DiskTest : public ::testing::Test {
  protected:
    DiskTest() : home(Folder::open(folder.path())) {}

    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            all.push_back(entry.path().filename().string());
        }
        // A directory iterator gives entries in no fixed order, so the names are sorted to compare
        // with a literal list.
        std::sort(all.begin(), all.end());
        return all;
    }
    std::filesystem::path at(const std::string& name) const { return folder.path() / name; }

    // The order of these two members matters: home is opened from folder's path in the
    // constructor, so folder must be built first.
    TempFolder folder;
    Folder home;
};

TEST_F(DiskTest, ANewFileTakesItsNameOnlyWholeAndKeepsTheOldOnesPermissions) {
    WriteWhole(at("KEYWORD.KQR"), "old");
    std::filesystem::permissions(at("KEYWORD.KQR"), std::filesystem::perms(0600));
    {
        NewFile file(home, "KEYWORD.KQR");
        file.write("new ");
        // Until take_name the written bytes sit in a second file beside the old one, so a reader
        // still gets "old" and the folder holds two names.
        EXPECT_EQ(ReadWhole(at("KEYWORD.KQR")), "old");
        EXPECT_EQ(names().size(), 2u);
        file.write("results");
        file.take_name();
    }
    EXPECT_EQ(ReadWhole(at("KEYWORD.KQR")), "new results");
    EXPECT_EQ(std::filesystem::status(at("KEYWORD.KQR")).permissions(),
              std::filesystem::perms(0600));
    EXPECT_EQ(names(), std::vector<std::string>{"KEYWORD.KQR"});

    // Given up before its name is taken: nothing is left of it.
    { NewFile(home, "KEYWORD.KQR").write("half"); }
    // The unnamed NewFile dies at the end of its statement without take_name, and its partial file
    // must go with it.
    EXPECT_EQ(names(), std::vector<std::string>{"KEYWORD.KQR"});
    EXPECT_EQ(ReadWhole(at("KEYWORD.KQR")), "new results");
}

TEST_F(DiskTest, ATargetThatIsNoRegularFileIsRefusedAndNeverWrittenThrough) {
    WriteWhole(at("victim"), "keep");
    std::filesystem::create_symlink(at("victim"), at("link"));
    std::filesystem::create_directory(at("folder"));
    // Opening a FIFO to write normally waits for a reader, so a writer that did not check the kind
    // of file first could hang here instead of failing.
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", at("null"));
    for (const char* target : {"link", "folder", "fifo", "null"}) {
        try {
            write_whole_file(home, target, "written");
            ADD_FAILURE() << target << " was written";
        } catch (const DiskError& e) {
            EXPECT_NE(std::string(e.what()).find("the board does not write through it"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(ReadWhole(at("victim")), "keep");
    // The list also shows that no target was replaced by a new file and that no partial file
    // stayed behind after the refusals.
    EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "folder", "link", "null", "victim"}));
}

TEST_F(DiskTest, ANewFileOfAGivenNamePassesOverWhatWasPlantedThere) {
    WriteWhole(at("victim"), "keep");
    // The link sits at the very name the new file is told to use while it is being written.
    // Opening that name in the plain way would follow the link and put "copy" into victim.
    std::filesystem::create_symlink(at("victim"), at(".NAME.7.part"));
    NewFile file(home, "NAME", ".NAME.7.part", "");
    file.write("copy");
    file.take_name();
    EXPECT_EQ(ReadWhole(at("NAME")), "copy");
    EXPECT_EQ(ReadWhole(at("victim")), "keep");
}

TEST_F(DiskTest, AFolderInsideIsNeverALink) {
    std::filesystem::create_directory(at("elsewhere"));
    // The link leads to a real folder within the same home, so the refusal is due to its being a
    // link and not to where it points.
    std::filesystem::create_directory_symlink(at("elsewhere"), at("downloads"));
    EXPECT_THROW(home.inside("downloads", true), DiskError);
    Folder made = home.inside("made", true);
    EXPECT_EQ(made.path(), at("made"));
    EXPECT_TRUE(std::filesystem::is_directory(at("made")));
}

TEST_F(DiskTest, ACallersFileIsReadOnlyWhenItIsARegularFileWithinTheLimit) {
    WriteWhole(at("keyword.tag"), "tags");
    // The limit is inclusive: the four bytes of "tags" pass with a limit of 4 and are refused
    // below with a limit of 3. A file that does not exist is no error but gives nullopt.
    EXPECT_EQ(read_caller_file(home, "keyword.tag", 4), "tags");
    EXPECT_EQ(read_caller_file(home, "none", 4), std::nullopt);
    std::filesystem::create_symlink("/dev/zero", at("zero"));
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"keyword.tag", "larger than 3 bytes"}, Case{"zero", "is a link"},
                          Case{"fifo", "a FIFO, not a regular file"}}) {
        try {
            read_caller_file(home, c.name, 3);
            ADD_FAILURE() << c.name << " was read";
        } catch (const DiskError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace board
