/*
 * Starts the kwboard program as child processes on a sample board and reads the board's database
 * and folders back to check what they left. A test builds arguments, starts a process with its
 * output and errors in files, waits for its end under a time limit, and then asks the helpers,
 * which look at the board afresh. Environment words are set in this process just while a child
 * starts, so starting children from several threads at once would mix their environments.
 */
#include "kwboard_runs.hpp"

#include "site/board_builder.hpp"
#include "site/sample_board.hpp"
#include "test_caller.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <files/results_file.hpp>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace board {
namespace {

// NAME=VALUE words set in this process while a child starts, so that the
// child inherits them; the old values come back afterwards.
class ScopedEnvironment {
  public:
    // Splits each word at its first '=', so A=b=c sets A to b=c.
    explicit ScopedEnvironment(const std::vector<std::string>& words) {
        for (const std::string& word : words) {
            size_t equals = word.find('=');
            std::string name = word.substr(0, equals);
            const char* old = std::getenv(name.c_str());
            // The old value is copied before setenv, which may overwrite what getenv points to; no
            // value at all is kept apart from an empty one.
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name.c_str(), word.substr(equals + 1).c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                setenv(name.c_str(), old->c_str(), 1);
            } else {
                // A name that was not set before is removed again, not left behind empty.
                unsetenv(name.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

ChildProcess spawned(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment,
                     const std::vector<std::string>& runner, const std::filesystem::path& output,
                     const std::filesystem::path& errors) {
    // Lives until the child object to return has been built, so the child starts with the words
    // set.
    ScopedEnvironment set(environment);
    if (runner.empty()) {
        return ChildProcess(KWBOARD_PROGRAM, arguments, output, errors);
    }
    // The second insert goes in front of the first: a runner of sudo, -u, guest and the argument
    // call give sudo the arguments -u, guest, the program's path, call.
    arguments.insert(arguments.begin(), KWBOARD_PROGRAM);
    arguments.insert(arguments.begin(), runner.begin() + 1, runner.end());
    return ChildProcess(runner.front(), arguments, output, errors);
}

} // namespace

// GoogleTest finds PrintTo by the argument's type, so it has to stand in that type's own
// namespace.
void PrintTo(const Account& a, std::ostream* out) {
    *out << "files " << a.files_uploaded << "/" << a.files_downloaded << " ratio " << a.files_ratio
         << ", bytes " << a.bytes_uploaded << "/" << a.bytes_downloaded << " ratio "
         << a.bytes_ratio << ", allowance " << a.byte_allowance[0] << "/" << a.byte_allowance[1]
         << "/" << a.byte_allowance[2] << ", credit " << a.credit;
}

// Changes the first place where the option stands, in a copy of the arguments. The option must be
// followed by its value; a missing option fails the test, and the arguments come back unchanged.
std::vector<std::string> with_option(std::vector<std::string> arguments, const std::string& option,
                                     const std::string& value) {
    auto at = std::find(arguments.begin(), arguments.end(), option);
    EXPECT_NE(at, arguments.end()) << option;
    if (at != arguments.end()) {
        *(at + 1) = value;
    }
    return arguments;
}

std::string stem_of(const FileRow& f) {
    std::string name = *dos_base_name(f.name);
    // TELIX322.ZIP gives TELIX322; a name without a dot is returned whole.
    return name.substr(0, name.find('.'));
}

std::string fetch_script(const FileRow& f) {
    return "search " + stem_of(f) + "\ndownload " + std::to_string(f.id) + "\nquit\n";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Shared by all processes the test program starts, so that two in one folder get different file
// names.
int KwboardProcess::started_ = 0;

// The members are built in the order of their declaration: output_ raises the counter, errors_
// uses the raised number, and child_ comes last as it needs both paths. The first process writes
// kwboard1.out and kwboard1.err.
KwboardProcess::KwboardProcess(const std::filesystem::path& folder,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::vector<std::string>& runner)
    : output_(folder / ("kwboard" + std::to_string(++started_) + ".out")),
      errors_(folder / ("kwboard" + std::to_string(started_) + ".err")),
      child_(spawned(arguments, environment, runner, output_, errors_)) {}

std::string KwboardProcess::output_so_far() const {
    return ReadWhole(output_);
}

std::string KwboardProcess::errors_so_far() const {
    return ReadWhole(errors_);
}

KwboardEnd KwboardProcess::wait(std::chrono::seconds limit) {
    auto give_up = std::chrono::steady_clock::now() + limit;
    while (child_.running() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reached after a normal end as well as after the limit. The files are read only after the
    // wait, when the process writes no more.
    child_.kill(SIGKILL);
    ChildEnd end = child_.wait();
    return {end, ReadWhole(output_), ReadWhole(errors_)};
}

KwboardRuns::KwboardRuns() : paths(folder.path() / "board") {
    create_board(paths, sample_plan());
    fill_sample_board(paths);
}

std::string KwboardRuns::script(const std::string& text) {
    std::filesystem::path file = folder.path() / ("script" + std::to_string(++scripts_) + ".txt");
    // The unnamed stream is closed at the end of this statement, so the text is written out before
    // a process is given the path.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

std::unique_ptr<KwboardProcess> KwboardRuns::start(const std::vector<std::string>& arguments,
                                                   const std::vector<std::string>& environment) {
    return std::make_unique<KwboardProcess>(folder.path(), arguments, environment, runner);
}

KwboardEnd KwboardRuns::kwboard(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
    return start(arguments, environment)->wait();
}

std::vector<std::string> KwboardRuns::call_arguments(const std::string& login,
                                                     const std::string& script_text,
                                                     const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"call",
                                          "--board",
                                          paths.root.string(),
                                          "--plugin",
                                          KWBOARD_PLUGIN_FILE,
                                          "--now",
                                          "1996-04-07 20:19",
                                          "--caller",
                                          login,
                                          "--script",
                                          script(script_text)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

KwboardEnd KwboardRuns::call(const std::string& login, const std::string& script_text,
                             const std::vector<std::string>& more,
                             const std::vector<std::string>& environment) {
    return kwboard(call_arguments(login, script_text, more), environment);
}

BoardSite KwboardRuns::open_site() {
    return BoardSite(paths.root, Clock());
}

void KwboardRuns::add_caller(const std::string& login, const Account& account,
                             const std::vector<std::string>& terms) {
    BoardSite site = open_site();
    // The namespace is spelled out because the member function of the same name hides the free one
    // here.
    board::add_caller(site.paths(), site.callers(), test_caller(login, account, terms));
}

FileRow KwboardRuns::file_where(const std::string& condition, const std::string& order) {
    BoardSite site = open_site();
    // Both texts go into the statement as they stand, so they must be valid SQL. EXPECT is used
    // because ASSERT cannot leave a function that returns a value.
    Statement s = site.database().prepare(
        ("SELECT ID FROM File WHERE " + condition + " ORDER BY " + order + " LIMIT 1").c_str());
    EXPECT_TRUE(s.step()) << condition;
    return *site.board().file(static_cast<int32_t>(s.integer(0)));
}

void KwboardRuns::sql(const std::string& text) {
    BoardSite site = open_site();
    site.database().execute(text.c_str());
}

// The board as kwboard made it before it marked its boards: no journal, no
// drive map, callers' folders absolute.
void KwboardRuns::make_older_board() {
    // The index goes first because SQLite does not drop a column that an index uses. A Login of
    // guest gets the callers' folder, a slash and guest as its Folder. Zero is what both numbers
    // are in a database that never set them.
    sql("DROP INDEX DownloadUnsettled; ALTER TABLE Download DROP COLUMN State; ALTER TABLE "
        "Download DROP COLUMN Target; ALTER TABLE Download DROP COLUMN Tagged; DROP TABLE "
        "TagStatus; DROP TABLE Drive; DROP TABLE Forward; DROP TABLE NeverCalled; DROP "
        "TABLE CodePage; DROP TABLE CallerTerminal; "
        "UPDATE Caller SET Folder = '" +
        paths.callers.string() +
        "/' || Login; PRAGMA user_version = 0; PRAGMA application_id = 0;");
}

std::filesystem::path KwboardRuns::library_folder(const FileRow& file) {
    BoardSite site = open_site();
    return *paths.on_disk(site.board().library(file.lib_id)->path);
}

std::filesystem::path KwboardRuns::on_disk(const FileRow& file) {
    return library_folder(file) / *dos_base_name(file.name);
}

std::filesystem::path KwboardRuns::caller_folder(const std::string& login) {
    return paths.callers / login;
}

std::filesystem::path KwboardRuns::downloads_of(const std::string& login) {
    return caller_folder(login) / "downloads";
}

std::filesystem::path KwboardRuns::tag_file(const std::string& login) {
    return caller_folder(login) / offline::kTagFileLeaf;
}

Account KwboardRuns::account_of(const std::string& login) {
    return open_site().callers().find(login)->account;
}

int64_t KwboardRuns::copies_recorded(const std::string& login) {
    BoardSite site = open_site();
    Statement s = site.database().prepare("SELECT COUNT(*) FROM Download JOIN Caller ON "
                                          "Caller.ID = CallerID WHERE Login = ?1 AND Copied = 1");
    s.bind(1, login);
    // COUNT gives one row even when nothing matches, so there is a number to read: 0 for a login
    // without copies.
    s.step();
    return s.integer(0);
}

std::vector<std::string> KwboardRuns::files_in_downloads(const std::string& login) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a missing folder is an empty range instead of an exception: no downloads
    // yet, no names.
    for (const auto& entry : std::filesystem::directory_iterator(downloads_of(login), error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void KwboardRuns::save_tags(const std::string& login, int32_t flags,
                            const std::vector<offline::TagPair>& pairs) {
    // A true result means failure here. ASSERT leaves only this helper, and the test itself goes
    // on.
    ASSERT_FALSE(offline::SaveTagFile(tag_file(login), flags, pairs));
}

std::vector<offline::TagPair> KwboardRuns::tags_of(const std::string& login) {
    std::ifstream in(tag_file(login), std::ios::binary);
    return offline::ReadTagFile(in).pairs;
}

void KwboardRuns::expect_books_kept(const std::string& login, const Account& before) {
    Account after = account_of(login);
    int64_t copies = copies_recorded(login);
    // The copies are all those recorded for the caller, the account's side only the change since
    // before, so before must be taken while the caller has none. With 5 downloads before and 3
    // copies, the account has to show 8.
    EXPECT_EQ(after.files_downloaded - before.files_downloaded, copies) << login;
    std::vector<std::string> names = files_in_downloads(login);
    for (const std::string& name : names) {
        EXPECT_NE(name.front(), '.') << "a half copy is left: " << name;
    }
    // A file downloaded twice is there once.
    EXPECT_LE(int64_t(names.size()), copies) << login;
    EXPECT_EQ(names.empty(), copies == 0) << login;
    BoardSite site = open_site();
    // SQLite answers with a single row, ok, when it finds no damage, and otherwise with rows that
    // describe it.
    Statement check = site.database().prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
}

} // namespace board

namespace offline {
void PrintTo(const TagPair& pair, std::ostream* out) {
    *out << pair.id << ":" << pair.status;
}
} // namespace offline
