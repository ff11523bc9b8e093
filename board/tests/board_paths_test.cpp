/*
 * Checks how DOS-style paths, file names and logins turn into names on the host, and which of them
 * are refused. BoardPaths puts a drive letter under the board's own drives folder, while DriveMap
 * looks the letter up in the table it was given. Both give an empty result for a path that has no
 * drive or that contains a dot-dot part.
 */
#include "site/board_paths.hpp"
#include "site/drive_map.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(BoardPaths, LibraryPathsLandUnderTheDriveFolders) {
    BoardPaths paths("/srv/board");
    EXPECT_EQ(paths.on_disk("C:\\FILES\\UTIL"),
              std::filesystem::path("/srv/board/drives/C/FILES/UTIL"));
    // The drive letter is raised to upper case and surplus backslashes vanish, but the folder
    // names keep their case.
    EXPECT_EQ(paths.on_disk("d:\\share\\\\games\\"),
              std::filesystem::path("/srv/board/drives/D/share/games"));
    EXPECT_EQ(paths.on_disk("C:"), std::filesystem::path("/srv/board/drives/C"));
    for (const char* outside : {"\\FILES", "FILES\\UTIL", "", "C:\\..\\..\\etc", "C:\\FILES\\.",
                                "C:\\a/../../b", "1:\\FILES"}) {
        EXPECT_FALSE(paths.on_disk(outside)) << outside;
    }
}

TEST(DriveMap, LibraryPathsResolveThroughTheirDrivesFolders) {
    BoardPaths paths("/srv/board");
    // A relative folder is taken from the board's root and an absolute one as it stands. D is not
    // in the table, so its paths lead nowhere.
    DriveMap drives(paths, {{'C', "drives/C"}, {'E', "/mnt/cdrom"}});
    EXPECT_EQ(drives.folder_of("C:\\FILES\\UTIL"),
              std::filesystem::path("/srv/board/drives/C/FILES/UTIL"));
    EXPECT_EQ(drives.folder_of("e:\\share\\"), std::filesystem::path("/mnt/cdrom/share"));
    auto place = drives.place_of("E:");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->folder, std::filesystem::path("/mnt/cdrom"));
    EXPECT_EQ(place->drive, std::filesystem::path("/mnt/cdrom"));
    for (const char* nowhere : {"D:\\FILES", "E:\\..\\etc", "FILES"}) {
        EXPECT_FALSE(drives.folder_of(nowhere)) << nowhere;
    }
}

TEST(BoardPaths, BaseNamesOfDosNames) {
    EXPECT_EQ(dos_base_name("C:\\DL\\UNZIP.EXE"), "UNZIP.EXE");
    EXPECT_EQ(dos_base_name("A:README"), "README");
    EXPECT_EQ(dos_base_name("PKZIP204.EXE"), "PKZIP204.EXE");
    for (const char* bad : {"C:\\DL\\", "..", "C:\\.", "x/y", ""}) {
        EXPECT_FALSE(dos_base_name(bad)) << bad;
    }
}

TEST(BoardPaths, LoginsMakeSafeFolderNames) {
    EXPECT_TRUE(is_valid_login("alice"));
    EXPECT_TRUE(is_valid_login("Node_7-b"));
    // The digits are 21 characters long, and the last entry is a UTF-8 letter outside ASCII.
    for (const char* bad : {"", "..", "a/b", "a b", "123456789012345678901", "\xC3\xA9"}) {
        EXPECT_FALSE(is_valid_login(bad)) << bad;
    }
}

} // namespace
} // namespace board
