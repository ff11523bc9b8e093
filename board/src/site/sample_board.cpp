/*
 * Fills an empty board with fixed conferences, libraries and callers, and with files drawn from a
 * seeded random source. Conferences, libraries, file rows and drive letters go in under one
 * transaction, while each file's body is written to disk as its row is made; the callers follow
 * once that transaction is committed. The draws all come from one sequence, so their order is part
 * of the result: an added, dropped or moved draw changes the files generated after it.
 */
#include "site/sample_board.hpp"

#include "calendar/calendar.hpp"
#include "db/database.hpp"
#include "db/drive_store.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "site/file_catalogue.hpp"

#include <array>
#include <set>
#include <vector>

namespace board {
namespace {

// One library to create: its row as stored, the topic its files are drawn from, and how many to
// draw.
struct SampleLibrary {
    LibraryRow row;
    TopicName topic;
    int files;
};

const std::array<ConferenceRow, 6> conferences = {{
    {1, "Main Board", ""},
    {2, "Programmers' Corner", ""},
    {3, "Games Arcade", ""},
    {4, "Sysop's Workshop", "~AND(SYSOP,~NOT(GUEST))"},
    {5, "Announcements", ""},
    {6, "Shareware CD-ROM", ""},
}};

// The second number of a row is the id of its conference in the table above. The file counts add
// up to 292, so the generated files get the ids 1001 to 1292 and the welcome file gets 1293. A
// changed count or row order moves the ids and the random draws of the libraries after it.
const std::array<SampleLibrary, 13> libraries = {{
    {{10, 1, "General Utilities", "C:\\FILES\\UTIL", ""}, TopicName::utilities, 26},
    {{11, 1, "Archivers and Compression", "C:\\FILES\\ARCHIVE", ""}, TopicName::archivers, 24},
    {{12, 1, "Communications", "C:\\FILES\\COMM", ""}, TopicName::communications, 24},
    {{13, 1, "Registered Utilities", "C:\\FILES\\REGUTIL", "REGISTERED"}, TopicName::utilities, 16},
    {{20, 2, "C and C++", "C:\\PROG\\C", ""}, TopicName::programming, 22},
    {{21, 2, "Pascal", "c:\\prog\\pascal", ""}, TopicName::programming, 20},
    {{22, 2, "Assembler", "C:\\PROG\\ASM", ""}, TopicName::programming, 18},
    {{30, 3, "Arcade Games", "C:\\GAMES\\ARCADE", ""}, TopicName::games, 26},
    {{31, 3, "Adventures and Puzzles", "C:\\GAMES\\ADVENT", ""}, TopicName::games, 24},
    {{32, 3, "Modem Games", "C:\\GAMES\\MODEM", "~NOT(GUEST)"}, TopicName::games, 14},
    {{40, 4, "Sysop Tools", "C:\\SYSOP\\TOOLS", ""}, TopicName::sysop, 18},
    {{60, 6, "CD Utilities", "d:\\SHARE\\UTIL", ""}, TopicName::utilities, 30},
    {{61, 6, "CD Games", "D:\\SHARE\\GAMES", ""}, TopicName::games, 30},
}};

struct SampleCaller {
    const char* login;
    const char* first;
    const char* second;
    std::vector<std::string> terms;
    Account account;
};

// Takes each ratio ahead of its own counts, while Account is filled with the file counts first and
// then the two ratios. Bob's 3, 2, 5 thus becomes 2 files up, 5 down and a files ratio of 3. All
// are plain integers, so the compiler would not notice two swapped arguments.
Account account_of(int64_t files_ratio, int64_t files_up, int64_t files_down, int64_t bytes_ratio,
                   int64_t bytes_up, int64_t bytes_down, std::array<int64_t, 3> allowance,
                   int64_t credit) {
    return {files_up, files_down, files_ratio, bytes_ratio,
            bytes_up, bytes_down, allowance,   credit};
}

constexpr int64_t none = KW_NO_LIMIT;
constexpr int64_t no_ratio = KW_NO_RATIO;

std::vector<SampleCaller> sample_callers() {
    return {
        {"alice",
         "ALICE",
         "ARCHER",
         {"MEMBER", "REGISTERED"},
         account_of(no_ratio, 0, 0, no_ratio, 0, 0, {none, 150000, 0}, 500)},
        {"bob",
         "BOB",
         "BAKER",
         {"MEMBER"},
         account_of(3, 2, 5, no_ratio, 0, 0, {none, none, none}, none)},
        {"carol",
         "CAROL",
         "CHANDLER",
         {"MEMBER"},
         account_of(no_ratio, 0, 0, 10, 10000, 60000, {none, none, none}, none)},
        {"guest",
         "GUEST",
         "CALLER",
         {"GUEST"},
         account_of(no_ratio, 0, 0, no_ratio, 0, 0, {none, none, none}, 0)},
        {"sysop",
         "SAM",
         "SYSOP",
         {"SYSOP", "MEMBER", "REGISTERED"},
         account_of(no_ratio, 0, 0, no_ratio, 0, 0, {none, none, none}, none)},
    };
}

// Every file is on disk with its exact size, so a download copies it whole.
void write_file_body(const std::filesystem::path& folder, const FileRow& f) {
    // The line is repeated until it covers the size and then cut to it: with a line of 40 bytes
    // and a size of 100, three copies make 120 bytes and the last 20 go. The line is never empty,
    // as it holds at least the space and the line end, so the loop comes to an end.
    std::string line = f.name + " " + f.title + "\r\n";
    std::string body;
    while (body.size() < static_cast<size_t>(f.size)) {
        body += line;
    }
    body.resize(static_cast<size_t>(f.size));
    write_whole_file(Folder::open(folder), f.name, body);
}

} // namespace

BoardPlan sample_plan() {
    return {"Velmora Point BBS", "~NOT(BANNED)", "D"};
}

void fill_sample_board(const BoardPaths& paths) {
    Database db(paths.database, Database::Mode::open_existing);
    BoardStore store(db);
    CallerStore callers(db);
    RandomWords random(19960407);
    int32_t from = to_date_time({{1994, 1, 1}, 0, 0});
    int32_t to = to_date_time({{1996, 3, 31}, 23, 59});
    {
        Transaction transaction(db);
        for (const ConferenceRow& c : conferences) {
            store.add_conference(c);
        }
        int32_t next_id = 1001;
        for (const SampleLibrary& lib : libraries) {
            store.add_library(lib.row);
            // Used without a test, so each path in the table has to be one that on_disk can place.
            auto folder = paths.on_disk(lib.row.path);
            make_folders(*folder);
            std::set<std::string> names;
            for (int i = 0; i < lib.files; ++i) {
                FileRow f;
                do {
                    // Draws again while the name is already taken in this library, as two files of
                    // one name would share one place in its folder. The set starts empty for each
                    // library, so two libraries may hold the same name.
                    f = catalogue_file(random, topic(lib.topic), from, to, 96 * 1024);
                } while (!names.insert(f.name).second);
                f.id = next_id++;
                f.lib_id = lib.row.id;
                f.free = f.id % 11 == 0;
                // The price draws from the random source only when the id divides by 7, and gives
                // 25 to 200 in steps of 25. The first id, 1001, is 7 * 11 * 13, so that file is
                // free, has a price and carries its directory in its name.
                f.price = f.id % 7 == 0 ? random.between(1, 8) * 25 : 0;
                // Written while the name is still bare; with the directory put before it, the name
                // would no longer be that of a file in this folder.
                write_file_body(*folder, f);
                // A few names carry their directory, as older boards stored them.
                if (f.id % 13 == 0) {
                    f.name = lib.row.path + "\\" + f.name;
                }
                store.add_file(f);
            }
        }
        FileRow welcome{next_id,
                        10,
                        0,
                        from,
                        from,
                        2048,
                        true,
                        0,
                        "WELCOME_TO_THE_BOARD.TXT",
                        "Welcome to Velmora Point - read me first",
                        "How the board works, its conferences and the keyword search that finds "
                        "files in all of them: search by name, title or description, tag what you "
                        "want off line with the Keyword Vantrel, and the board sends it at your "
                        "next call."};
        write_file_body(*paths.on_disk("C:\\FILES\\UTIL"), welcome);
        store.add_file(welcome);
        // These are the letters the library paths above use; a library on another letter needs its
        // drive set here too.
        for (char letter : {'C', 'D'}) {
            DriveStore(db).set({letter, "drives/" + std::string(1, letter)});
        }
        transaction.commit();
    }
    int32_t last_call = to_date_time({{1996, 4, 1}, 19, 30});
    for (const SampleCaller& c : sample_callers()) {
        CallerRow row;
        row.login = c.login;
        row.first_name = c.first;
        row.second_name = c.second;
        row.terms = c.terms;
        row.account = c.account;
        row.last_call = last_call;
        add_caller(paths, callers, row);
    }
}

} // namespace board
