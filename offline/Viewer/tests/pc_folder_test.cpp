// Line 4 of a results file as a folder of a Windows PC: only a plain folder on a drive is one,
// so that a results file never sends lorimax to a share, a device or a stream.
#include "pc_folder.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FolderCase {
    std::string line;
    std::optional<std::string> folder;
};

TEST(PcFolder, APlainFolderOnADriveIsTakenAsWindowsNamesIt) {
    const std::vector<FolderCase> cases = {
        {"C:\\KEYWORD", "C:\\KEYWORD"},
        {"C:\\KEYWORD\\", "C:\\KEYWORD"},
        {"c:/keyword/dl", "C:\\keyword\\dl"},
        {"D:\\Offline\\Mail Reader\\KW", "D:\\Offline\\Mail Reader\\KW"},
        {"C:\\", "C:\\"},
        {"C:\\Caf\xE9\\T\xFCten", "C:\\Caf\xE9\\T\xFCten"},
        {"C:\\CONSOLE\\NULL.D\\COM10", "C:\\CONSOLE\\NULL.D\\COM10"},
        {"C:\\.tags\\a.b", "C:\\.tags\\a.b"},
    };
    for (const auto& [line, folder] : cases) {
        EXPECT_EQ(lorimax::PcFolder(line), folder) << line;
    }
}

TEST(PcFolder, AnythingElseIsNoFolder) {
    const std::vector<std::string> lines = {
        "",
        "C:",
        "C:KEYWORD",
        "\\KEYWORD",
        "KEYWORD",
        "1:\\KEYWORD",
        "\\\\server\\share\\KEYWORD",
        "//server/share",
        "\\\\?\\C:\\KEYWORD",
        "\\\\.\\pipe\\keyword",
        "C:\\KEYWORD:hidden",
        "C:\\KEYWORD\\..\\WINDOWS",
        "C:\\.\\KEYWORD",
        "C:\\\\KEYWORD",
        "C:\\KEYWORD\\\\",
        "C:\\NUL",
        "C:\\KEYWORD\\con.tag",
        "C:\\Aux",
        "C:\\COM1",
        "C:\\lpt9.txt\\x",
        "C:\\KEYWORD.",
        "C:\\KEYWORD \\DL",
        "C:\\KEY*WORD",
        "C:\\KEY?",
        "C:\\a<b>",
        "C:\\\"q\"",
        "C:\\a|b",
        std::string("C:\\KEY\0WORD", 11),
        "C:\\KEY\tWORD",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(lorimax::PcFolder(line), std::nullopt) << line;
    }
}

} // namespace
