// The POSIX settings file, the plug-in's own profile file: it keeps every
// byte it does not write and writes through a link.
#include "base/plugin_settings.hpp"
#include "settings_folder.hpp"

namespace {

// The text mixes what a rewrite could easily harm: a comment, a blank line, odd spacing, bare line
// feeds and a last line without an end.
TEST_F(PluginSettingsFile, OtherSectionsCommentsAndLinesStayByteForByte) {
    const std::string before = "; board settings\n"
                               "[Other Plug-In]\n"
                               "Log File=C:\\OTHER.LOG\n"
                               "\n"
                               "[file keyword quarrix]\n"
                               "  cd drives = DE \n"
                               "Unrelated=keep me\n"
                               "\n"
                               "[Last]\n"
                               "x=1";
    WriteWhole(Ini(), before);
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "DE");
    EXPECT_EQ(settings.logFileName, "");
    // One line is new. It goes after the last key of its section, before the blank line that sets
    // off the next one, and it ends in a bare line feed like the rest of the file.
    EXPECT_EQ(ReadWhole(Ini()), "; board settings\n"
                                "[Other Plug-In]\n"
                                "Log File=C:\\OTHER.LOG\n"
                                "\n"
                                "[file keyword quarrix]\n"
                                "  cd drives = DE \n"
                                "Unrelated=keep me\n"
                                "Log File=\n"
                                "\n"
                                "[Last]\n"
                                "x=1");
}

// Writing a new file and renaming it over the name would replace the link with a plain file. This
// test demands that the link stays and its target changes.
TEST_F(PluginSettingsFile, ALinkedFileIsWrittenThroughTheLinkWithItsPermissions) {
    std::filesystem::path real = folder.path() / "shared" / "board.ini";
    std::filesystem::create_directories(real.parent_path());
    WriteWhole(real, "[Other]\nx=1\n");
    // Group may read and others may not, a mode that a newly created file would not usually have,
    // so a replaced target shows.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::filesystem::create_symlink(real, Ini());
    keyword::ReadPluginSettings();
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    // The file has neither section nor keys, so all three lines are added at its end, with the
    // line feeds it already uses.
    EXPECT_EQ(ReadWhole(real), "[Other]\nx=1\n[File Keyword Quarrix]\nCD Drives=\nLog File=\n");
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

} // namespace
