// The plug-in's two files on a machine that fails it: a disk that fills up
// under a write, and a crash, after which only what was synced is there.
#include "base/activity_log.hpp"
#include "base/plugin_settings.hpp"
#include "settings_folder.hpp"
#include "test_host.hpp"

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What the disk was asked to keep, in order, while a test records: a sync
// of a file or folder, or a rename of `path` to `to`; full names.
struct DiskCall {
    std::string call;
    std::filesystem::path path;
    std::filesystem::path to;
    bool operator==(const DiskCall&) const = default;
};
std::vector<DiskCall>* recorded = nullptr;

std::filesystem::path FullName(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::weakly_canonical(path, error);
}

} // namespace

// Every fsync and rename of the process passes through here on its way to
// the system's own.
extern "C" int fsync(int fd) {
    if (recorded) {
        recorded->push_back({"sync", FullName("/proc/self/fd/" + std::to_string(fd)), {}});
    }
    static auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    if (recorded) {
        recorded->push_back({"rename", FullName(from), FullName(to)});
    }
    static auto next =
        reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}

namespace {

using testhost::TestHost;

// Runs `write` in a child process whose files may not grow past `limit`
// bytes, as on a disk that is full there: a write across it is short and the
// next one fails, where the child would otherwise end by SIGXFSZ.
void OnADiskFullAt(off_t limit, const std::function<void()>& write) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        write();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

class DiskFaults : public PluginSettingsFile {
  protected:
    void SetUp() override {
        PluginSettingsFile::SetUp();
        TestHost::Get().Reset();
        TestHost::Get().now = 3 * KW_MINUTES_PER_DAY + 9 * 60 + 5;
    }
    void TearDown() override {
        TestHost::Get().Reset();
        PluginSettingsFile::TearDown();
    }
    void Log(std::string_view entry) { keyword::WriteLog({7, 8}, LogFile(), entry); }
    std::string LogFile() const { return (folder.path() / "keyword.log").string(); }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.path()),
                                                 std::filesystem::directory_iterator()));
    }
};

// "L3 09:05 first\r\n" is 16 bytes, "L3 09:05 second\r\n" 17.
TEST_F(DiskFaults, ALogLineThatDoesNotFitLeavesNoPartOfItForTheNextLineToContinue) {
    for (off_t room : {0, 1, 9, 16}) {
        std::filesystem::remove(LogFile());
        Log("first");
        OnADiskFullAt(16 + room, [this] { Log("second"); });
        Log("third");
        EXPECT_EQ(ReadWhole(LogFile()), "L3 09:05 first\r\nL3 09:05 third\r\n") << room;
    }
    std::filesystem::remove(LogFile());
    OnADiskFullAt(17, [this] { Log("second"); }); // one that just fits
    EXPECT_EQ(ReadWhole(LogFile()), "L3 09:05 second\r\n");
}

TEST_F(DiskFaults, ASettingsFileThatCannotBeWrittenWholeLeavesTheOldOneAsItWas) {
    const std::string before = "[Other Plug-In]\r\nx=1\r\n";
    WriteWhole(Ini(), before);
    OnADiskFullAt(static_cast<off_t>(before.size() + 10), [] {
        keyword::PluginSettings settings = keyword::ReadPluginSettings();
        if (!settings.cdDrives.empty() || !settings.logFileName.empty()) {
            ::_exit(1);
        }
    });
    EXPECT_EQ(ReadWhole(Ini()), before);
    EXPECT_EQ(FilesInFolder(), 1u) << "nothing left beside it";
}

// A rename may reach the disk before the bytes of the file it names, so the
// new file is synced first, and its folder, which holds the name, after.
TEST_F(DiskFaults, TheNewSettingsFileIsOnTheDiskBeforeItTakesTheOldOnesName) {
    WriteWhole(Ini(), "[Other Plug-In]\r\nx=1\r\n");
    std::vector<DiskCall> calls;
    recorded = &calls;
    keyword::ReadPluginSettings();
    recorded = nullptr;
    const std::filesystem::path target = FullName(Ini());
    auto rename = std::find_if(calls.begin(), calls.end(), [&](const DiskCall& c) {
        return c.call == "rename" && c.to == target;
    });
    ASSERT_NE(rename, calls.end());
    EXPECT_TRUE(std::count(calls.begin(), rename, DiskCall{"sync", rename->path, {}}))
        << "the new file synced before it is renamed";
    EXPECT_TRUE(std::count(rename, calls.end(), DiskCall{"sync", target.parent_path(), {}}))
        << "the folder synced after";
    EXPECT_EQ(ReadWhole(Ini()),
              "[Other Plug-In]\r\nx=1\r\n[File Keyword Quarrix]\r\nCD Drives=\r\nLog File=\r\n");
}

} // namespace
