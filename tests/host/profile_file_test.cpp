// The POSIX settings file, the plug-in's own profile file: it keeps every
// byte it does not write and writes through a link.
#include "base/plugin_settings.hpp"
#include "base/profile_file.hpp"
#include "settings_folder.hpp"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// A settings file a careless sysop let grow, or a FIFO in its place, is not
// read into memory or waited on: it reads as empty and stays as it was. Up to
// the bound a file reads as it always did.
TEST_F(PluginSettingsFile, AFileBeyondTheBoundOrNoFileAtAllReadsAsEmptyAndStaysAsItWas) {
    const std::string section = "[File Keyword Quarrix]\nCD Drives=DE\n";
    const std::string fits =
        std::string(keyword::ProfileFile::kMaxBytes - section.size() - 1, ';') + "\n" + section;
    WriteWhole(Ini(), fits);
    EXPECT_EQ(keyword::ReadPluginSettings().cdDrives, "DE");
    EXPECT_EQ(ReadWhole(Ini()), fits + "Log File=\n");

    const std::string too_large = ";" + fits;
    WriteWhole(Ini(), too_large);
    EXPECT_EQ(keyword::ReadPluginSettings().cdDrives, "");
    EXPECT_EQ(ReadWhole(Ini()), too_large);

    std::filesystem::remove(Ini());
    ASSERT_EQ(::mkfifo(Ini().c_str(), 0600), 0);
    // A writer, so that a reader that waits for one goes on; a reader that
    // looks and leaves before it writes must not end the test by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([this, &section] { std::ofstream(Ini()) << section; });
    EXPECT_EQ(keyword::ReadPluginSettings().cdDrives, "");
    int reader = ::open(Ini().c_str(), O_RDONLY | O_NONBLOCK); // lets the writer through
    writer.join();
    ::close(reader);
    EXPECT_FALSE(std::filesystem::is_regular_file(Ini())) << "never written over";
}

} // namespace
