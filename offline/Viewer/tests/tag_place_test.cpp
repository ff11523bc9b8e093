// Where the tag file of a results file lives: the folder that line 4 names only when it is the
// caller's own, else beside the results file; a name too long is never cut into another one.
#include "fixture_files.hpp"
#include "tag_place.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef _WIN32

// Asks TagPlaceFor for the tag file of one fixed results file while the folder line varies, and
// checks both the path and the flag that tells whether it lies beside the results. There is one
// fixture for Windows and one for other systems, both called TagPlace, so the length test at the
// end runs on either. Here HOME is pointed at a folder of the test, which makes the home/DL folder
// the caller's own and the away folder, where the results lie, a foreign one.
class TagPlace : public testing::Test {
  protected:
    void SetUp() override {
        // getenv returns null when HOME is not set, and a std::string must not be built from null,
        // so that case is kept as an empty string.
        const char* home = std::getenv("HOME");
        oldHome_ = home != nullptr ? home : "";
        std::filesystem::create_directories(home_ / "DL");
        std::filesystem::create_directories(away_);
        ::setenv("HOME", home_.c_str(), 1);
    }
    // The environment belongs to the whole process, so without this later tests would still see
    // this test's home.
    void TearDown() override { ::setenv("HOME", oldHome_.c_str(), 1); }

    std::optional<lorimax::TagPlace> For(const std::string& line) const {
        return lorimax::TagPlaceFor(line, results_);
    }

    // Has to stay the first member: the paths below are initialised from it, and from each other,
    // in the order of declaration.
    fixture::Folder folder_;
    const std::filesystem::path home_ = folder_.Path() / "home";
    const std::filesystem::path away_ = folder_.Path() / "away";
    const std::filesystem::path results_ = away_ / "RESULTS.KQR";
    const std::filesystem::path beside_ = away_ / "keyword.tag";
    std::string oldHome_;
};

TEST_F(TagPlace, TheCallersOwnFolderIsTaken) {
    // The line may end in a backslash or not; both forms must give the same path.
    for (const std::string& line :
         {fixture::FolderLine(home_ / "DL"), fixture::FolderLine(home_ / "DL") + "\\"}) {
        const auto place = For(line);
        ASSERT_TRUE(place) << line;
        EXPECT_EQ(place->file, home_ / "DL" / "keyword.tag") << line;
        EXPECT_FALSE(place->besideResults) << line;
    }
}

TEST_F(TagPlace, AnyOtherFolderLinePutsTheTagFileBesideTheResults) {
    // A link inside the home that leads to the root: it looks like the caller's own by name, so
    // the decision has to rest on where the link ends.
    std::filesystem::create_symlink("/", home_ / "root");
    fixture::WriteBytes(home_ / "file", "x");
    // Among these are lines of another system, an empty one, the root, a relative name, and a
    // missing folder and a plain file inside the home. The one with two steps up climbs from
    // home/DL to the folder above home, and the away folder exists but lies outside the home.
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

#else

// On Windows the folder is the caller's when their account owns it; its name is in the ANSI
// code page, as the caller's PC wrote it.
class TagPlace : public testing::Test {
  protected:
    std::optional<lorimax::TagPlace> For(const std::string& line) const {
        return lorimax::TagPlaceFor(line, results_);
    }
    // The folder line of a folder of this PC, in the ANSI code page; empty when the code page
    // cannot write its name.
    static std::string AnsiLine(const std::filesystem::path& folder) {
        const std::wstring& wide = folder.native();
        BOOL lost = FALSE;
        // The first call has no buffer and only asks for the size in bytes. The length is passed
        // explicitly, so no closing zero is counted or written.
        const int size = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                               nullptr, &lost);
        std::string line(size_t(size), '\0');
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), line.data(), size, nullptr,
                              &lost);
        // The flag is set when a character had to be replaced by a default one; such a line would
        // name a different folder.
        return lost ? std::string() : line;
    }

    fixture::Folder folder_;
    const std::filesystem::path own_ = folder_.Path() / "DL";
    // The fixture does not create the away folder, so the place has to be worked out without the
    // results being there.
    const std::filesystem::path results_ = folder_.Path() / "away" / "RESULTS.KQR";
    const std::filesystem::path beside_ = folder_.Path() / "away" / "keyword.tag";
};

TEST_F(TagPlace, TheCallersOwnFolderIsTakenByItsAnsiName) {
    // The name has a letter outside ASCII, so reading the line in a code page other than the ANSI
    // one would miss the folder.
    const std::filesystem::path accented = folder_.Path() / L"Caf\u00E9";
    for (const auto& folder : {own_, accented}) {
        std::filesystem::create_directories(folder);
        const std::string line = AnsiLine(folder);
        ASSERT_FALSE(line.empty());
        for (const std::string& form : {line, line + "\\"}) {
            const auto place = For(form);
            ASSERT_TRUE(place) << form;
            EXPECT_EQ(place->file, folder / "keyword.tag") << form;
            EXPECT_FALSE(place->besideResults) << form;
        }
    }
}

TEST_F(TagPlace, AnyOtherFolderLinePutsTheTagFileBesideTheResults) {
    fixture::WriteBytes(folder_.Path() / "file", "x");
    const std::vector<std::string> lines = {"",
                                            "DL",
                                            "\\DL",
                                            AnsiLine(folder_.Path() / "missing"),
                                            AnsiLine(folder_.Path() / "file"),
                                            AnsiLine(folder_.Path()) + "\\DL\\..\\DL",
                                            AnsiLine(folder_.Path() / "NUL"),
                                            "\\\\server\\share",
                                            "\\\\?\\" + AnsiLine(folder_.Path())};
    for (const std::string& line : lines) {
        const auto place = For(line);
        ASSERT_TRUE(place) << line;
        EXPECT_EQ(place->file, beside_) << line;
        EXPECT_TRUE(place->besideResults) << line;
    }
}

TEST_F(TagPlace, TheSystemsFoldersAreNotTheCallers) {
    // Wine's ntdll exports this function and the one of Windows does not, which tells the two
    // apart.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        GTEST_SKIP() << "under Wine the caller owns every file of the prefix";
    }
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // The Windows folder and the root of its drive both exist, so only their owner can rule them
    // out.
    for (const std::filesystem::path folder :
         {std::filesystem::path(windows), std::filesystem::path(windows).root_path()}) {
        const auto place = For(AnsiLine(folder));
        ASSERT_TRUE(place) << folder;
        EXPECT_TRUE(place->besideResults) << folder;
    }
}

#endif

TEST_F(TagPlace, AFolderLineTooLongForTheNameIsNoPlace) {
    // The folder, a backslash and "keyword.tag" in 255 characters, and one more.
    EXPECT_TRUE(For(std::string(243, 'd')));
    // A closing backslash is not doubled: 244 characters with it and 11 for the name make 255
    // again.
    EXPECT_TRUE(For(std::string(243, 'd') + "\\"));
    // 244 + 1 + 11 = 256, one too many. The result is then empty and not the place beside the
    // results, which is what lets the caller refuse the file.
    EXPECT_FALSE(For(std::string(244, 'd')));
    EXPECT_FALSE(For(std::string(244, 'd') + "\\"));
    EXPECT_FALSE(For(std::string(255, '.')));
}

} // namespace
