// The settings file as every platform keeps it: on Windows through the
// private-profile API, on POSIX as the plug-in's own profile file.
#include "base/plugin_settings.hpp"
#include "settings_folder.hpp"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// Which file a name stands for: the same for as long as the file is
// written in place, another once a new file has taken the name.
std::uint64_t FileIdentity(const std::filesystem::path& path) {
#ifdef _WIN32
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION facts{};
    GetFileInformationByHandle(file, &facts);
    CloseHandle(file);
    return (std::uint64_t{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow;
#else
    struct stat facts {};
    ::stat(path.c_str(), &facts);
    return facts.st_ino;
#endif
}

// The file is replaced by a whole new one, never rewritten in place, where a
// full disk or a crash would leave a part of it.
TEST_F(PluginSettingsFile, ANewFileTakesTheOldOnesPlaceInsteadOfRewritingIt) {
    const std::string before = "[Other Plug-In]\r\nx=1\r\n";
    WriteWhole(Ini(), before);
    std::uint64_t old = FileIdentity(Ini());
    keyword::ReadPluginSettings();
    EXPECT_NE(FileIdentity(Ini()), old);
    EXPECT_EQ(ReadWhole(Ini()), before + "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1); // nothing left beside it
}

TEST_F(PluginSettingsFile, AMissingFileGetsTheSectionWithBothKeysEmpty) {
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "");
    EXPECT_EQ(settings.logFileName, "");
    // Reading also writes: the missing section and keys are put into the file, ready to be filled
    // in.
    EXPECT_EQ(ReadWhole(Ini()), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
}

// The blanks around key and value are dropped, so "  cd drives = DE " gives "DE". The log file of
// the other section is not taken for this one, and the missing key is added empty.
TEST_F(PluginSettingsFile, NamesMatchWithoutLetterCaseAndOtherKeysStay) {
    WriteWhole(Ini(), "[Other Plug-In]\r\nLog File=C:\\OTHER.LOG\r\n"
                      "[file keyword quarrix]\r\n  cd drives = DE \r\nUnrelated=keep me\r\n"
                      "[Last]\r\nx=1\r\n");
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "DE");
    EXPECT_EQ(settings.logFileName, "");
    std::string after = ReadWhole(Ini());
    // Pieces are looked for instead of the whole text, so the test does not fix where the new line
    // goes.
    for (const char* kept : {"[Other Plug-In]\r\nLog File=C:\\OTHER.LOG\r\n",
                             "Unrelated=keep me\r\n", "Log File=\r\n", "[Last]\r\nx=1\r\n"}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept << " in " << after;
    }
    // The search minds letter case, so it passes over the lower-case heading that was there and
    // would find just a newly written one.
    EXPECT_EQ(after.find("[File Keyword Quarrix]"), std::string::npos); // no second section
}

// The text "New Entry" counts as no value: it is read as empty and replaced by an empty value in
// the file. A real path, and an empty value beside it, leave the file as it was.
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
    // Of the 300 characters the first 255 are kept.
    EXPECT_EQ(keyword::ReadPluginSettings().cdDrives, std::string(255, 'D'));
}

TEST_F(PluginSettingsFile, AFileThatCannotBeWrittenStillGivesEmptyValues) {
    // The folder does not exist, so the file can be neither read nor created. The call must still
    // return, and must not make the folder.
    testhost::SetEnvironment("VELMORA_PROFILE_DIR", (folder.path() / "missing").string());
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.cdDrives, "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST_F(PluginSettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A directory under the file's name tells "cannot be read" from "not there": only a missing
    // file may be created.
    std::filesystem::create_directory(Ini()); // there, but no file to read
    keyword::PluginSettings settings = keyword::ReadPluginSettings();
    EXPECT_EQ(settings.logFileName, "");
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
    // The one entry is the directory itself, so no temporary or substitute file was left either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1); // nothing written beside it
}

// Not the Windows folder, where the private-profile API puts a bare name.
TEST_F(PluginSettingsFile, WithoutTheVariableTheWorkingFolderHoldsTheFile) {
    testhost::UnsetEnvironment("VELMORA_PROFILE_DIR");
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    keyword::ReadPluginSettings();
    std::filesystem::current_path(before);
    EXPECT_EQ(ReadWhole(Ini()), "[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
}

} // namespace
