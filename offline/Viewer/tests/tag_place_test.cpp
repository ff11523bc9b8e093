// Where the tag file of a results file lives: the folder that line 4 names only when it is the
// caller's own, else beside the results file; a name too long is never cut into another one.
#include "fixture_files.hpp"
#include "tag_place.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test a home folder of its own and a results file path outside it, so that "the
// caller's own folder" does not depend on the machine.
class TagPlace : public testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // getenv gives null when HOME is unset, and a std::string must not be built from null.
        oldHome_ = home != nullptr ? home : "";
        std::filesystem::create_directories(home_ / "DL");
        std::filesystem::create_directories(away_);
        ::setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override { ::setenv("HOME", oldHome_.c_str(), 1); }

    // An empty result means that the line leaves no place at all for a tag file, which differs
    // from a place beside the results.
    std::optional<lorimax::TagPlace> For(const std::string& line) const {
        return lorimax::TagPlaceFor(line, results_);
    }

    // Must stay above the paths: members are initialised in the order declared, and those below
    // are built from its Path().
    fixture::Folder folder_;
    const std::filesystem::path home_ = folder_.Path() / "home";
    const std::filesystem::path away_ = folder_.Path() / "away";
    const std::filesystem::path results_ = away_ / "RESULTS.KQR";
    const std::filesystem::path beside_ = away_ / "keyword.tag";
    std::string oldHome_;
};

TEST_F(TagPlace, TheCallersOwnFolderIsTaken) {
    for (const std::string& line :
         {fixture::FolderLine(home_ / "DL"), fixture::FolderLine(home_ / "DL") + "\\"}) {
        const auto place = For(line);
        ASSERT_TRUE(place) << line;
        // The trailing backslash makes no difference to the path.
        EXPECT_EQ(place->file, home_ / "DL" / "keyword.tag") << line;
        EXPECT_FALSE(place->besideResults) << line;
    }
}

TEST_F(TagPlace, AnyOtherFolderLinePutsTheTagFileBesideTheResults) {
    // The link lies inside the home folder but leads out of it, so comparing the path's text alone
    // would accept it. The line with ".." is alike: DL/../.. ends one level above home.
    std::filesystem::create_symlink("/", home_ / "root");
    fixture::WriteBytes(home_ / "file", "x");
    const std::vector<std::string> lines = {"C:\\DL",
                                            "C:\\DL\\",
                                            "",
                                            "\\",
                                            "DL",
                                            fixture::FolderLine(home_ / "missing"),
                                            fixture::FolderLine(home_ / "file"),
                                            fixture::FolderLine(home_ / "root"),
                                            fixture::FolderLine(home_ / "DL" / ".." / ".."),
                                            fixture::FolderLine(away_),
                                            "\\\\server\\share"};
    for (const std::string& line : lines) {
        const auto place = For(line);
        ASSERT_TRUE(place) << line;
        EXPECT_EQ(place->file, beside_) << line;
        EXPECT_TRUE(place->besideResults) << line;
    }
}

// The name has 11 characters, so 243 + 1 + 11 = 255 just fits and 244 makes 256. A trailing
// backslash serves as the separator and is not counted twice. The length decides even though no
// such folder exists: a short enough line still gets a place.
TEST_F(TagPlace, AFolderLineTooLongForTheNameIsNoPlace) {
    // The folder, a backslash and "keyword.tag" in 255 characters, and one more.
    EXPECT_TRUE(For(std::string(243, 'd')));
    EXPECT_TRUE(For(std::string(243, 'd') + "\\"));
    EXPECT_FALSE(For(std::string(244, 'd')));
    EXPECT_FALSE(For(std::string(244, 'd') + "\\"));
    EXPECT_FALSE(For(std::string(255, '.')));
}

} // namespace
