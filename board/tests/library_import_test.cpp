// A library stocked from a folder: FILES.BBS, FILE_ID.DIZ in archives, names
// and sizes that do not fit a record, and a second import after changes.

#include "calendar/calendar.hpp"
#include "db/code_page_setting.hpp"
#include "db/drive_store.hpp"
#include "disk/file_descriptor.hpp"
#include "errors/board_error.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "sysop/file_id_diz.hpp"
#include "sysop/library_import.hpp"
#include "sysop/record_limits.hpp"
#include "temp_folder.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// An archive of the given members, written with libarchive: a ZIP unless a
// format (and a filter, an option) says otherwise.
void write_archive(const std::filesystem::path& file, const Members& members,
                   int (*format)(archive*) = archive_write_set_format_zip,
                   int (*filter)(archive*) = archive_write_add_filter_none,
                   const char* options = nullptr) {
    // libarchive takes the format, the filter and the options only before the file is opened, so
    // all three are settled first. The defaults give a ZIP without an outer filter.
    archive* a = archive_write_new();
    format(a);
    filter(a);
    if (options) {
        ASSERT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << options;
    }
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& [name, text] : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_write_header(a, entry);
        archive_write_data(a, text.data(), text.size());
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive, such as a ZIP's central directory, which lists the
    // entries.
    archive_write_close(a);
    archive_write_free(a);
}

void set_time(const std::filesystem::path& file, std::time_t when) {
    timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
}

// A board with library 7 on drive C, and a folder for the tests to fill. import and records each
// open a site of their own, so records returns what an import stored in the database. The
// constructor's body already calls open, which needs now and paths.
class LibraryImport : public ::testing::Test {
  protected:
    LibraryImport() : paths(folder.path() / "board") {
        create_board(paths, BoardPlan{});
        BoardSite site = open();
        // The library's path is on drive C, so the drive gets its folder before the library is
        // added.
        DriveStore(site.database()).set({'C', "drives/C"});
        site.board().add_conference({1, "Main", ""});
        site.board().add_library({7, 1, "Uploads", "C:\\UPLOADS", ""});
        library = *paths.on_disk("C:\\UPLOADS");
        // An import from a missing folder is an error, so the empty folder is made here.
        std::filesystem::create_directories(library);
    }

    BoardSite open() { return BoardSite(paths.root, Clock(now)); }

    ImportReport import(bool prune = false) {
        BoardSite site = open();
        return import_library(site, 7, prune, nullptr);
    }

    std::map<std::string, FileRow> records() {
        BoardSite site = open();
        std::map<std::string, FileRow> rows;
        site.board().visit_library_files(
            7, [&rows](const FileView& f) { rows.emplace(std::string(f.name), row_of(f)); });
        return rows;
    }

    const int32_t now = *parse_date_time("1996-04-07 20:19");
    TempFolder folder;
    BoardPaths paths;
    std::filesystem::path library;
};

// Eight files lie beside the list: five fit a record, two have names that do not and one is too
// large. The list itself is neither recorded nor reported.
TEST_F(LibraryImport, RecordsAFolderWithItsListAndArchives) {
    // The list is found in lower case too. An indented line goes on with the entry above, its bar
    // or plus sign dropped, so Telix gets two lines joined by a space. The size, the date and the
    // [03] of the Qmodem line do not reach its title.
    WriteWhole(library / "files.bbs",
               "; the uploads of the week\r\n"
               "TELIX322.ZIP  Telix 3.22 - terminal program\r\n"
               "              | dials, scripts and ZMODEM\r\n"
               "   + for DOS 3.3 and up\r\n"
               "QMODEM.ZIP    12345  04-07-96  [03] Qmodem - terminal program\r\n"
               "GONE.ARJ      A file the sysop deleted\r\n");
    WriteWhole(library / "TELIX322.ZIP", "not looked into: the list describes it");
    write_archive(library / "QMODEM.ZIP", {{"FILE_ID.DIZ", "Ignored: the list comes first"}});
    // The description is found in lower case and behind another member. Its first line becomes the
    // title, and the other two are joined to "Runs doors on a multi-node board."
    write_archive(
        library / "DOORKIT.ZIP",
        {{"README.TXT", "read me"},
         {"file_id.diz", "DoorKit 2.1 - door kit\r\nRuns doors on a\r\nmulti-node board.\r\n"}});
    write_archive(library / "PLAIN.ZIP", {{"README.TXT", "no description inside"}});
    WriteWhole(library / "NOTES.TXT", "a plain text file\n");
    WriteWhole(library / "LongFileName.txt", "does not fit 8.3");
    WriteWhole(library / "TWO.DOTS.TXT", "does not fit 8.3 either");
    { std::ofstream big(library / "CDIMAGE.ISO"); }
    // 2 to the power of 31 is 2147483648, one more than a signed 32-bit number holds.
    std::filesystem::resize_file(library / "CDIMAGE.ISO", uintmax_t(1) << 31); // sparse
    set_time(library / "NOTES.TXT", 828908340); // 1996-04-07 20:19 UTC

    ImportReport report = import();
    EXPECT_EQ(report.added, 5u);
    EXPECT_EQ(report.long_names, (std::vector<std::string>{"LongFileName.txt", "TWO.DOTS.TXT"}));
    EXPECT_EQ(report.too_large, std::vector<std::string>{"CDIMAGE.ISO"});
    EXPECT_EQ(report.listed_absent, std::vector<std::string>{"GONE.ARJ"});

    std::map<std::string, FileRow> rows = records();
    // Checked before the lookups below, because operator[] adds an empty row for a missing name,
    // and an empty title would then prove nothing.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows["TELIX322.ZIP"].title, "Telix 3.22 - terminal program");
    EXPECT_EQ(rows["TELIX322.ZIP"].description, "dials, scripts and ZMODEM for DOS 3.3 and up");
    EXPECT_EQ(rows["QMODEM.ZIP"].title, "Qmodem - terminal program");
    EXPECT_EQ(rows["DOORKIT.ZIP"].title, "DoorKit 2.1 - door kit");
    EXPECT_EQ(rows["DOORKIT.ZIP"].description, "Runs doors on a multi-node board.");
    EXPECT_EQ(rows["PLAIN.ZIP"].title, "");
    EXPECT_EQ(rows["NOTES.TXT"].title, "");
    // 17 characters and the line feed.
    EXPECT_EQ(rows["NOTES.TXT"].size, 18);
    // The expected value goes through local time, so the check does not depend on the machine's
    // time zone. The upload date is the board's clock, not the file's time.
    EXPECT_EQ(rows["NOTES.TXT"].file_date, local_date_time(828908340));
    EXPECT_EQ(rows["NOTES.TXT"].ul_date, now);
    std::set<int32_t> ids;
    for (const auto& [name, row] : rows) {
        ids.insert(row.id);
    }
    EXPECT_EQ(ids.size(), rows.size());
}

// KEEP.TXT stays as it is, GROW.TXT changes its size, TOUCH.TXT just its date, OLD.TXT goes and
// NEW.TXT comes: one unchanged, two updated, one gone, one added.
TEST_F(LibraryImport, ASecondImportAddsUpdatesAndReportsWhatWentAway) {
    WriteWhole(library / "KEEP.TXT", "the same");
    WriteWhole(library / "GROW.TXT", "short");
    WriteWhole(library / "TOUCH.TXT", "a new date");
    WriteWhole(library / "OLD.TXT", "goes away");
    import();
    std::map<std::string, FileRow> before = records();

    WriteWhole(library / "GROW.TXT", "a good deal longer now");
    std::filesystem::remove(library / "OLD.TXT");
    WriteWhole(library / "NEW.TXT", "new");
    // The text and so the size stay the same, which leaves the date as the one difference to be
    // noticed.
    set_time(library / "TOUCH.TXT", 828908340);
    ImportReport again = import();
    EXPECT_EQ(again.added, 1u);
    EXPECT_EQ(again.updated, 2u);
    EXPECT_EQ(again.unchanged, 1u);
    ASSERT_EQ(again.gone.size(), 1u);
    EXPECT_EQ(again.gone[0].name, "OLD.TXT");
    EXPECT_FALSE(again.pruned);
    std::map<std::string, FileRow> after = records();
    EXPECT_EQ(after.count("OLD.TXT"), 1u) << "kept until pruned";
    EXPECT_EQ(after["GROW.TXT"].size, 22);
    // An update keeps the record and its number, so what refers to the file by number still finds
    // it.
    EXPECT_EQ(after["GROW.TXT"].id, before["GROW.TXT"].id);
    EXPECT_EQ(after["TOUCH.TXT"].file_date, local_date_time(828908340));
    EXPECT_GT(after["NEW.TXT"].id, before["OLD.TXT"].id);

    ImportReport pruned = import(true);
    EXPECT_TRUE(pruned.pruned);
    EXPECT_EQ(records().count("OLD.TXT"), 0u);
    EXPECT_EQ(import().gone.size(), 0u);
}

// An archive of a few kilobytes whose FILE_ID.DIZ lies behind more zeros
// than the board unpacks to look for it: given up where passing over an
// entry unpacks it (a compressed stream, a solid archive), and still read
// where the entry is passed over by its stored size.
TEST_F(LibraryImport, AnArchiveIsUnpackedOnlySoFarToFindItsDescription) {
    // One MiB more than the limit, so the description lies beyond it whatever the limit is set to.
    const std::string zeros(archive_bytes_looked_through + (1 << 20), '\0');
    const Members bomb = {{"ZEROS.DAT", zeros}, {"FILE_ID.DIZ", "Deep - behind the zeros"}};
    write_archive(library / "DEEP.TBZ", bomb, archive_write_set_format_pax_restricted,
                  archive_write_add_filter_bzip2);
    write_archive(library / "DEEP.7Z", bomb, archive_write_set_format_7zip,
                  archive_write_add_filter_none, "compression=bzip2");
    write_archive(library / "DEEP.ZIP", bomb);
    // The file itself is small, so it is the unpacked bytes and not the archive's size that make
    // the import give up.
    ASSERT_LT(std::filesystem::file_size(library / "DEEP.TBZ"), 64u << 10);

    ImportReport report = import();
    // Giving up on the description does not keep a file out: all three are recorded, two with an
    // empty title.
    EXPECT_EQ(report.added, 3u);
    EXPECT_EQ(report.unread_archives, (std::vector<std::string>{"DEEP.7Z", "DEEP.TBZ"}));
    std::map<std::string, FileRow> rows = records();
    EXPECT_EQ(rows["DEEP.TBZ"].title, "");
    EXPECT_EQ(rows["DEEP.7Z"].title, "");
    EXPECT_EQ(rows["DEEP.ZIP"].title, "Deep - behind the zeros");
}

// Callers' downloads write to the board while the import reads the folder.
TEST_F(LibraryImport, TheFolderIsReadBeforeTheBoardIsLockedForWriting) {
    write_archive(library / "DOORKIT.ZIP", {{"FILE_ID.DIZ", "DoorKit 2.1 - door kit"}});
    WriteWhole(library / "NOTES.TXT", "a plain text file\n");
    BoardSite site = open();
    size_t looked_at = 0;
    import_library(site, 7, false, [&](size_t done, size_t total) {
        looked_at = done;
        EXPECT_LE(done, total);
        // A second connection to the same database, opened on each progress call, plays the part
        // of a caller's download.
        Database other(paths.database, Database::Mode::open_existing);
        // Without a wait, a lock held by the import fails the transaction at once instead of
        // holding up the callback, which the import itself is waiting for.
        other.set_lock_wait(std::chrono::milliseconds(0));
        EXPECT_NO_THROW(Transaction(other).commit()) << "after " << done << " files";
    });
    // Shows that the callback ran up to the last file; had it not been called, its checks would
    // prove nothing.
    EXPECT_EQ(looked_at, 2u);
    EXPECT_EQ(records()["DOORKIT.ZIP"].title, "DoorKit 2.1 - door kit");
}

// A FILES.BBS that is no regular file is refused by name and nothing is
// recorded: a FIFO would hold the import until someone wrote to it, a device
// could feed it without end, a link leads out of the library's folder.
TEST_F(LibraryImport, AListThatIsNoRegularFileIsRefused) {
    WriteWhole(library / "NOTES.TXT", "a plain text file\n");
    WriteWhole(folder.path() / "ELSEWHERE.BBS", "NOTES.TXT From elsewhere\n");
    struct Case {
        const char* what;
        std::function<bool(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const auto& list) { return ::mkfifo(list.c_str(), 0600) == 0; }},
        {"a device",
         [](const auto& list) {
             return ::mknod(list.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; // null
         }},
        {"a link",
         [this](const auto& list) {
             std::filesystem::create_symlink(folder.path() / "ELSEWHERE.BBS", list);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::path list = library / "FILES.BBS";
        if (!c.make(list)) {
            ADD_FAILURE() << "cannot make " << c.what << ": " << std::strerror(errno);
            continue;
        }
        // A writer, so that a reader that waits for one goes on; a reader that
        // looks and leaves before it writes must not end the test by SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // Opening a FIFO for writing blocks until someone opens it for reading, so this needs a
        // thread of its own. For the device and the link the thread does nothing.
        std::thread writer([&list, fifo = std::string(c.what) == "a FIFO"] {
            if (fifo) {
                std::ofstream(list) << "NOTES.TXT From a FIFO\n";
            }
        });
        try {
            import();
            ADD_FAILURE() << "imported";
        } catch (const BoardError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("is ") + c.what), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(list.string()), std::string::npos) << e.what();
        }
        // Lets the writer through, had nobody read.
        FileDescriptor reader(::open(list.c_str(), O_RDONLY | O_NONBLOCK));
        // The non-blocking open above returns without waiting for a writer and gives the writer
        // its reader, so the join comes to an end. The reader stays open until the pass is over,
        // and so outlasts the write.
        writer.join();
        // NOTES.TXT is a regular file, yet it is not recorded either: the refusal stops the whole
        // import.
        EXPECT_TRUE(records().empty());
        // Takes away a link and not its target, and frees the name for the next case.
        std::filesystem::remove(list);
    }
}

// A list line of 10 MB, and an entry of ten thousand lines, keep a
// description a record holds, and the sysop is told which.
TEST_F(LibraryImport, AListLongerThanADescriptionHoldsIsCutWithAWarning) {
    // 10485760 letters without a space, so there is no word's end to cut at.
    std::string list =
        "HUGE.TXT " + std::string(10 << 20, 'x') + "\r\n" + "MANY.TXT Many lines\r\n";
    // 32 characters a line; joined with spaces they come to 329999.
    for (int i = 0; i < 10000; ++i) {
        list += "  | one more line of the description\r\n";
    }
    // Stands behind both long entries, so its title shows that the list was read on to its end.
    list += "SMALL.TXT Small - as a list is\r\n";
    WriteWhole(library / "FILES.BBS", list);
    for (const char* name : {"HUGE.TXT", "MANY.TXT", "SMALL.TXT"}) {
        WriteWhole(library / name, "a file\n");
    }
    ImportReport report = import();
    EXPECT_EQ(report.cut_descriptions, (std::vector<std::string>{"HUGE.TXT", "MANY.TXT"}));
    std::map<std::string, FileRow> rows = records();
    // The title is filled to its width and the rest runs on into the description, which must be
    // more than half full.
    EXPECT_EQ(rows["HUGE.TXT"].title, std::string(file_title_width, 'x'));
    EXPECT_LE(rows["HUGE.TXT"].description.size(), file_description_width);
    EXPECT_GT(rows["HUGE.TXT"].description.size(), file_description_width / 2);
    EXPECT_LE(rows["MANY.TXT"].description.size(), file_description_width);
    EXPECT_EQ(rows["MANY.TXT"].description.rfind("one more line of the description", 0), 0u);
    EXPECT_EQ(rows["SMALL.TXT"].title, "Small - as a list is");
}

// A list written in UTF-8 is written in the board's code page and named; a
// character the code page lacks is a "?" named by its file; a list in a DOS
// code page keeps its bytes.
TEST_F(LibraryImport, AUtf8ListIsWrittenInTheBoardsCodePageAndNamed) {
    std::string accents;
    for (int i = 0; i < 3000; ++i) {
        accents += "a\xC3\xA9"; // "aé": the line is cut inside one
    }
    WriteWhole(library / "files.bbs", "CAFE.TXT Caf\xC3\xA9 cr\xC3\xA8me\r\n"
                                      "EURO.TXT Price 5 \xE2\x82\xAC?\r\n"
                                      "LONG.TXT xx" +
                                          accents + "\r\n");
    for (const char* name : {"CAFE.TXT", "EURO.TXT", "LONG.TXT"}) {
        WriteWhole(library / name, "a file\n");
    }
    ImportReport report = import();
    EXPECT_EQ(report.utf8_lists, (std::vector<std::string>{"files.bbs"}));
    EXPECT_EQ(report.unmapped_descriptions, (std::vector<std::string>{"EURO.TXT"}));
    std::map<std::string, FileRow> rows = records();
    // In code page 437, é is the byte 82 and è the byte 8A, both in hexadecimal.
    EXPECT_EQ(rows["CAFE.TXT"].title, "Caf\x82 cr\x8Ame");
    // The first question mark stands for the euro sign, which code page 437 lacks; the second is
    // the list's own.
    EXPECT_EQ(rows["EURO.TXT"].title, "Price 5 ??");
    EXPECT_EQ(rows["LONG.TXT"].description.find('?'), std::string::npos);
    EXPECT_EQ(rows["LONG.TXT"].title.substr(0, 4), "xxa\x82");

    struct Case {
        std::string list;
        const char* name;
        long code_page;
        std::string title;
        bool utf8;
    };
    // C9 CD is no valid UTF-8, as C9 needs a byte from 80 to BF after it, so the box-drawing list
    // keeps its bytes. The byte order mark is taken off before the first name. Code page 1252 has
    // é at E9. A lone C3 at a line's end makes the list count as not UTF-8.
    const Case cases[] = {
        {"BOX.TXT \xC9\xCD\xBB Caf\x82 \xC9\xCD\xBB\r\n", "BOX.TXT", 437,
         "\xC9\xCD\xBB Caf\x82 \xC9\xCD\xBB", false},
        {"\xEF\xBB\xBFMARK.TXT Marked\r\n", "MARK.TXT", 437, "Marked", true},
        {"WIN.TXT Caf\xC3\xA9\r\n", "WIN.TXT", 1252, "Caf\xE9", true},
        {"HALF.TXT Caf\xC3\r\n", "HALF.TXT", 437, "Caf\xC3", false},
    };
    for (const Case& c : cases) {
        CodePageSetting(open().database()).set(c.code_page);
        WriteWhole(library / "files.bbs", c.list);
        WriteWhole(library / c.name, "a file\n");
        report = import();
        EXPECT_EQ(report.utf8_lists.size(), c.utf8 ? 1u : 0u) << c.name;
        // A byte order mark left on the name would turn up here as a listed file that is absent.
        EXPECT_TRUE(report.listed_absent.empty()) << c.name;
        EXPECT_EQ(records()[c.name].title, c.title) << c.name;
    }
}

// A file a download would refuse is never offered: each is skipped with
// the reason, and a record made before it changed is reported gone.
TEST_F(LibraryImport, AFileTheBoardWouldNotSendIsSkippedWithTheReason) {
    std::filesystem::path outside = folder.path() / "SECRET.TXT";
    WriteWhole(outside, "not the callers'");
    WriteWhole(library / "REAL.TXT", "inside the drive");
    WriteWhole(library / "KEPT.TXT", "linked out later");
    import();
    std::filesystem::remove(library / "KEPT.TXT");
    std::filesystem::create_symlink(outside, library / "KEPT.TXT");
    struct Link {
        const char* name;
        std::filesystem::path target;
        // Part of the expected message; null for a link that is accepted.
        const char* reason;
    };
    // What counts is where a link ends. INSIDE.TXT ends within the drive's folder and is recorded;
    // the others end outside it, at nothing or in a circle, and the last two kinds are reported in
    // the system's own error texts.
    const Link links[] = {
        {"OUT.TXT", outside, "outside its drive's folder"},
        {"NOWHERE.TXT", folder.path() / "none", "No such file or directory"},
        {"LOOPA.TXT", "LOOPB.TXT", "Too many levels of symbolic links"},
        {"LOOPB.TXT", "LOOPA.TXT", "Too many levels of symbolic links"},
        {"INSIDE.TXT", "REAL.TXT", nullptr},
    };
    for (const Link& link : links) {
        std::filesystem::create_symlink(link.target, library / link.name);
    }
    WriteWhole(library / "LOCKED.TXT", "the board's user may not read it");
    std::filesystem::permissions(library / "LOCKED.TXT", std::filesystem::perms::none);
    // Root reads a file whatever its permissions, so LOCKED.TXT is refused only for other users.
    bool root = ::geteuid() == 0;

    ImportReport report = import();
    std::map<std::string, FileRow> rows = records();
    std::string refused = ::testing::PrintToString(report.refused);
    for (const Link& link : links) {
        if (link.reason) {
            EXPECT_EQ(rows.count(link.name), 0u) << link.name;
            EXPECT_NE(refused.find(link.name), std::string::npos) << refused;
            EXPECT_NE(refused.find(link.reason), std::string::npos) << refused;
        } else {
            // 16 is the length of the text in REAL.TXT, so the size is the target's and not the
            // link's.
            EXPECT_EQ(rows[link.name].size, 16) << link.name;
        }
    }
    EXPECT_NE(refused.find("KEPT.TXT is " + outside.string()), std::string::npos) << refused;
    ASSERT_EQ(report.gone.size(), 1u);
    EXPECT_EQ(report.gone[0].name, "KEPT.TXT");
    if (!root) {
        EXPECT_EQ(rows.count("LOCKED.TXT"), 0u);
        EXPECT_NE(refused.find("LOCKED.TXT: Permission denied"), std::string::npos) << refused;
    }
    // OUT.TXT, NOWHERE.TXT, LOOPA.TXT, LOOPB.TXT and KEPT.TXT make five, and LOCKED.TXT is the
    // sixth unless root runs the test. INSIDE.TXT is added either way, LOCKED.TXT only for root;
    // REAL.TXT has its record from the first import.
    EXPECT_EQ(report.refused.size(), root ? 5u : 6u) << refused;
    EXPECT_EQ(report.added, root ? 2u : 1u);
}

TEST_F(LibraryImport, AnUnknownLibraryOrAMissingFolderIsAnError) {
    BoardSite site = open();
    EXPECT_THROW(import_library(site, 99, false, nullptr), BoardError);
    std::filesystem::remove_all(library);
    EXPECT_THROW(import_library(site, 7, false, nullptr), BoardError);
    if (::geteuid() != 0) {
        std::filesystem::create_directories(library);
        // The owner may write but not read, so the folder exists and cannot be listed.
        std::filesystem::permissions(library, std::filesystem::perms::owner_write);
        try {
            import_library(site, 7, false, nullptr);
            ADD_FAILURE() << "an unreadable folder was imported";
        } catch (const BoardError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be read by the board's user"),
                      std::string::npos)
                << e.what();
        }
        // Given back so that the folder can be removed when the test ends.
        std::filesystem::permissions(library, std::filesystem::perms::owner_all);
    }
}

} // namespace
} // namespace board
