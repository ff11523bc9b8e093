#include "base/plugin_settings.hpp"
#include "base/profile_file.hpp"
#include "temp_folder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class PluginSettingsFile : public testing::Test {
  protected:
    void SetUp() override { setenv("VELMORA_PROFILE_DIR", folder.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_PROFILE_DIR"); }
    std::filesystem::path Ini() const { return folder.path() / "Velmora.ini"; }
    TempFolder folder;
};

TEST_F(PluginSettingsFile, AMissingFileGetsTheSectionWithBothKeysEmpty) {
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "");
    EXPECT_EQ(settings.logFileName, "");
    EXPECT_EQ(ReadWhole(Ini()), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
}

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

TEST_F(PluginSettingsFile, NewEntryIsRewrittenEmptyAndAnEmptyValueIsLeftAlone) {
    WriteWhole(Ini(), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=New Entry\r\n");
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.logFileName, "");
    EXPECT_EQ(ReadWhole(Ini()), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");

    WriteWhole(Ini(), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=/var/log/kw.log\r\n");
    settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.logFileName, "/var/log/kw.log");
    EXPECT_EQ(ReadWhole(Ini()),
              "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=/var/log/kw.log\r\n");
}

TEST_F(PluginSettingsFile, AValueIsCutAt255Characters) {
    WriteWhole(Ini(),
               "[File Keyword Quarrix]\nCD Drives=" + std::string(300, 'D') + "\nLog File=x\n");
    EXPECT_EQ(keyword::ReadPluginSettings().cdDrives, std::string(255, 'D'));
}

TEST_F(PluginSettingsFile, AFileThatCannotBeWrittenStillGivesEmptyValues) {
    setenv("VELMORA_PROFILE_DIR", (folder.path() / "missing").c_str(), 1);
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace

namespace {

TEST_F(PluginSettingsFile, ALinkedFileIsWrittenThroughTheLinkWithItsPermissions) {
    std::filesystem::path real = folder.path() / "shared" / "board.ini";
    std::filesystem::create_directories(real.parent_path());
    WriteWhole(real, "[Other]\nx=1\n");
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::filesystem::create_symlink(real, Ini());
    keyword::ReadPluginSettings();
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(ReadWhole(real), "[Other]\nx=1\n[File Keyword Quarrix]\nCD Drives=\nLog File=\n");
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST_F(PluginSettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    std::filesystem::create_directory(Ini()); // there, but no file to read
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.logFileName, "");
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1); // nothing written beside it
}

} // namespace
