#pragma once
// kwboard as built, run as its own processes on a sample board in a folder of
// the test's own, the way a hostile caller, a careless sysop or a failing
// machine meets it; the board's books read back in this process.

#include "child_process.hpp"
#include "site/board_paths.hpp"
#include "site/board_site.hpp"
#include "temp_folder.hpp"

#include <chrono>
#include <files/tag_file.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace board {

struct KwboardEnd {
    ChildEnd end;
    std::string output;
    std::string errors;

    bool succeeded() const { return end.exited && end.code == 0; }
    // Everything the run wrote, for failure messages.
    std::string all() const { return end.describe() + "\n" + output + "\n" + errors; }
};

// One kwboard process of a test; its output and errors in files of its own.
class KwboardProcess {
  public:
    // `runner` comes before kwboard on the command line (another user's
    // rights, say), when given.
    KwboardProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::vector<std::string>& runner = {});
    bool running() { return child_.running(); }
    void kill(int signal) { child_.kill(signal); }
    // Waits at most `limit`, then kills the process.
    KwboardEnd wait(std::chrono::seconds limit = std::chrono::seconds(60));

  private:
    static int started_;
    std::filesystem::path output_, errors_;
    ChildProcess child_;
};

class KwboardRuns : public ::testing::Test {
  protected:
    KwboardRuns();

    // A script file of the test's own with this text.
    std::string script(const std::string& text);
    // kwboard with the arguments; `environment` are NAME=VALUE words set for
    // the process only (the board's fault points among them).
    std::unique_ptr<KwboardProcess> start(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment = {});
    KwboardEnd kwboard(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});
    // One caller's call with a script, the board's clock at a fixed moment.
    std::vector<std::string> call_arguments(const std::string& login,
                                            const std::string& script_text,
                                            const std::vector<std::string>& more = {});
    KwboardEnd call(const std::string& login, const std::string& script_text,
                    const std::vector<std::string>& more = {},
                    const std::vector<std::string>& environment = {});

    BoardSite open_site();
    // A caller of the test's own: no limits unless given, member of every
    // library but the sysop's.
    void add_caller(const std::string& login, const Account& account = {},
                    const std::vector<std::string>& terms = {"MEMBER", "REGISTERED"});
    // The first file, by id, whose row meets an SQL condition of the test's.
    FileRow file_where(const std::string& condition, const std::string& order = "ID");
    // Runs SQL of the test's on the board, as a sysop at the database would.
    void sql(const std::string& text);
    // The board as kwboard made it before it marked its boards: no journal,
    // callers' folders absolute.
    void make_older_board();
    std::filesystem::path library_folder(const FileRow& file);
    std::filesystem::path on_disk(const FileRow& file);

    std::filesystem::path caller_folder(const std::string& login);
    std::filesystem::path downloads_of(const std::string& login);
    std::filesystem::path tag_file(const std::string& login);
    Account account_of(const std::string& login);
    // Downloads recorded as copied for the caller.
    int64_t copies_recorded(const std::string& login);
    // The names in the caller's downloads folder, hidden ones included.
    std::vector<std::string> files_in_downloads(const std::string& login);
    void save_tags(const std::string& login, int32_t flags,
                   const std::vector<offline::TagPair>& pairs);
    std::vector<offline::TagPair> tags_of(const std::string& login);

    // The books hold: every charge has its file in the downloads folder, no
    // half copy is left, and the database is whole.
    void expect_books_kept(const std::string& login, const Account& before);

    TempFolder folder;
    BoardPaths paths;
    std::vector<std::string> runner; // what kwboard runs under, if anything
    int scripts_ = 0;
};

// Accounts and tags as a test failure shows them.
void PrintTo(const Account& account, std::ostream* out);

// The arguments with the value of an option given in them replaced.
std::vector<std::string> with_option(std::vector<std::string> arguments, const std::string& option,
                                     const std::string& value);
bool contains(const std::string& text, const std::string& part);

// The first word of a file's name, which a search finds it by.
std::string stem_of(const FileRow& f);
// A call that finds the file by a search and downloads it: the board sends
// only files offered in the call.
std::string fetch_script(const FileRow& f);

// Paid and free files of libraries open to every sample caller but guest,
// their names without a directory in front.
inline constexpr const char* open_library =
    "LibID IN (10, 11, 12, 20, 30) AND Name NOT LIKE '%\\%'";

} // namespace board

namespace offline {
void PrintTo(const TagPair& pair, std::ostream* out);
} // namespace offline
