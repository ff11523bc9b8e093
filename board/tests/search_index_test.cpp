// The search index never misses a file the plug-in's rule matches (and
// lists no other for texts of one and two bytes), stays in step with the
// File table, and comes to boards made without it.

#include "calendar/calendar.hpp"
#include "db/schema.hpp"
#include "db/search_index.hpp"
#include "db/search_reads.hpp"
#include "query/candidate_files.hpp"
#include "query/search_filter.hpp"
#include "random_board.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <keyword/keyword.h>
#include <optional>
#include <set>
#include <sqlite3.h>

namespace board {
namespace {

using keyword::RequestRecord;

// A board in memory with 300 random files. The generator has a fixed seed and also supplies the
// texts and changes of the tests, so a failure repeats, but adding or removing a draw changes all
// that follow it.
class SearchIndexTest : public ::testing::Test {
  protected:
    SearchIndexTest() : db(":memory:", Database::Mode::create) {
        create_schema(db);
        // The store is an optional so that it can be built here, after the schema has been
        // created.
        store.emplace(db);
        files = fill_random_board(*store, random, 300);
    }

    // Every file the plug-in would match is in its library's list, and each
    // list holds only files of its library, once each; with `short_exact`,
    // the lists of texts of one and two bytes hold no other file.
    void expect_lists_cover_rule(int texts, bool short_exact) {
        // The rows come straight from the File table, without the index, and are what the lists
        // are judged against. They are read again at each call, so the check also holds after a
        // test has changed the table.
        std::vector<FileRow> rows;
        std::vector<int32_t> libraries;
        Statement ids = db.prepare("SELECT ID FROM Library");
        while (ids.step()) {
            libraries.push_back(static_cast<int32_t>(ids.integer(0)));
            store->visit_library_files(libraries.back(),
                                       [&](const FileView& f) { rows.push_back(row_of(f)); });
        }
        // Parallel to rows: searched[f] holds the upper-cased texts of rows[f], made once here and
        // not again for each search text.
        std::vector<SearchedTexts> searched(rows.begin(), rows.end());
        SearchReads reads(db);
        CandidateFiles candidates;
        for (int i = 0; i < texts; ++i) {
            std::string text = random_text(random, rows);
            // One CandidateFiles serves all the texts in turn, so anything it kept from the search
            // before would show up as a wrong list. The two zeros stand for the time and the last
            // call, which a text search does not use.
            candidates.start(
                &reads,
                filter_of_search(RequestRecord::command(KW_CMD_START_SEARCH).set_text(text), 0, 0));
            std::set<std::pair<int32_t, int32_t>> listed;
            for (int32_t lib_id : libraries) {
                auto list = [&](const FileView& f) {
                    // An ASSERT inside the lambda leaves just the lambda. The failure is recorded,
                    // but the visit and the loops around it go on.
                    ASSERT_EQ(f.lib_id, lib_id) << "file " << f.id << " listed in another library";
                    ASSERT_TRUE(listed.emplace(lib_id, f.id).second) << "file " << f.id << " twice";
                };
                // A false return means that the index gives no list for this search, and the
                // library must then be read whole. Such a library cannot miss a file, but for a
                // short text with short_exact it fails below on the first file that does not
                // match.
                if (!candidates.visit_library(*store, lib_id, list)) {
                    store->visit_library_files(lib_id, list);
                }
            }
            for (size_t f = 0; f < rows.size(); ++f) {
                bool matches = searched[f].match(text);
                bool is_listed = listed.count({rows[f].lib_id, rows[f].id}) != 0;
                // A missed file is an error for texts of any length.
                ASSERT_TRUE(is_listed || !matches)
                    << "missed file " << rows[f].id << " for \"" << text << "\"";
                // An extra file is an error just for short texts, and just when asked for. With
                // "ab", a listed file that does not match fails; with "abc" it passes, since a
                // longer text may list too many files and leave the final choice to the plug-in.
                ASSERT_TRUE(!short_exact || text.size() > 2 || matches || !is_listed)
                    << "listed file " << rows[f].id << " for \"" << text << "\"";
            }
        }
    }

    // The order of these members matters: the generator is ready before the constructor's body
    // draws from it, and the store, declared after the database it was built on, is destroyed
    // before it.
    std::mt19937 random{16};
    Database db;
    std::optional<BoardStore> store;
    std::vector<FileRow> files;
};

TEST_F(SearchIndexTest, FindsEveryFileThePluginsRuleMatches) {
    // No file has been replaced on this board, so the lists for short texts can be held to the
    // exact rule.
    expect_lists_cover_rule(1500, true);
}

TEST_F(SearchIndexTest, KeepsInStepWithEveryChangeToTheFileTable) {
    std::uniform_int_distribution<size_t> pick(0, files.size() - 1);
    // Draws from the IDs the board started with. Some are gone after earlier rounds, and an UPDATE
    // or DELETE for such an ID simply changes no row.
    auto some_id = [&] { return files[pick(random)].id; };
    for (int round = 0; round < 30; ++round) {
        FileRow fresh = random_file(random, files[pick(random)].lib_id, some_id());
        // Each kind of change has its own statement and its own random file, so that the index has
        // to follow changes to the texts, the library and the ID separately.
        db.prepare("UPDATE File SET Name = ?1, Title = ?2 WHERE ID = ?3")
            .bind(1, fresh.name)
            .bind(2, fresh.title)
            .bind(3, some_id())
            .run();
        db.prepare("UPDATE File SET Description = ?1 WHERE ID = ?2")
            .bind(1, fresh.description)
            .bind(2, some_id())
            .run();
        db.prepare("UPDATE File SET LibID = ?1 WHERE ID = ?2")
            .bind(1, fresh.lib_id)
            .bind(2, some_id())
            .run();
        // IDs from 2000000 on, one per round, so the new ID does not collide with that of another
        // moved file.
        db.prepare("UPDATE File SET ID = ?1 WHERE ID = ?2")
            .bind(1, 2000000 + round)
            .bind(2, some_id())
            .run();
        db.prepare("DELETE FROM File WHERE ID = ?1").bind(1, some_id()).run();
        // Depending on the ID drawn, this adds a file, perhaps one deleted earlier, or replaces
        // one that is still there.
        db.prepare("INSERT OR REPLACE INTO File (ID, LibID, FileDate, ULDate, Size, Name, Title, "
                   "Description) VALUES (?1, ?2, 0, 0, 0, ?3, ?4, ?5)")
            .bind(1, some_id())
            .bind(2, fresh.lib_id)
            .bind(3, fresh.name)
            .bind(4, fresh.title)
            .bind(5, fresh.description)
            .run();
        // INSERT OR REPLACE leaves the replaced file's entry behind.
        expect_lists_cover_rule(50, false);
    }
}

// A new-files search lists exactly the files uploaded since its moment, in
// order of ID, with their records as the table has them, whether their
// records are held for the whole search or read library by library; and a
// file uploaded or moved in the middle of the search is listed by the
// libraries visited after it.
TEST_F(SearchIndexTest, ListsTheFilesUploadedSinceItsMomentWhetherHeldOrNot) {
    // The library visited last, where files come in the middle of a search.
    store->add_library({900000, 7, "Uploads", "C:\\UPLOADS", ""});
    std::vector<int32_t> libraries;
    // Sorted by ID, because the test takes libraries.back() to be the library that is visited
    // last.
    Statement ids = db.prepare("SELECT ID FROM Library ORDER BY ID");
    while (ids.step()) {
        libraries.push_back(static_cast<int32_t>(ids.integer(0)));
    }
    SearchReads reads(db);
    // Reads the table at the moment of the call, so files uploaded or moved halfway through a
    // search are expected from then on. A file uploaded on the very minute of `since` counts.
    auto expected = [&](int32_t lib_id, int32_t since) {
        std::vector<FileRow> rows;
        store->visit_library_files(lib_id, [&](const FileView& f) {
            if (f.ul_date >= since) {
                rows.push_back(row_of(f));
            }
        });
        return rows;
    };
    auto listed = [&](CandidateFiles& candidates, int32_t lib_id) {
        std::vector<FileRow> rows;
        // There is no reading the library whole here: a new-files search must give a list for each
        // library, even when that list is empty.
        EXPECT_TRUE(candidates.visit_library(
            *store, lib_id, [&](const FileView& f) { rows.push_back(row_of(f)); }));
        return rows;
    };
    std::uniform_int_distribution<size_t> pick(0, files.size() - 1);
    int32_t added_id = 3000000;
    // Puts two files into the last library: a new one uploaded exactly at `since`, and an existing
    // one moved there with the date `since` in even rounds and a minute later in odd ones. Both
    // must therefore be listed.
    auto upload = [&](int32_t since, int round) {
        FileRow fresh = random_file(random, libraries.back(), ++added_id);
        fresh.ul_date = since;
        store->add_file(fresh);
        db.prepare("UPDATE File SET LibID = ?1, ULDate = ?2 WHERE ID = ?3")
            .bind(1, libraries.back())
            .bind(2, since + round % 2)
            .bind(3, files[pick(random)].id)
            .run();
    };
    // The usual budget lets the records be held for the whole search; a budget of zero leaves no
    // room for them, so they are read library by library. Both must give the same lists.
    for (size_t budget : {CandidateFiles::held_records_budget, size_t{0}}) {
        for (int round = 0; round < 20; ++round) {
            // Taking the date of a file from the board makes it likely that some file lies exactly
            // on the limit.
            int32_t since = files[pick(random)].ul_date;
            CandidateFiles candidates(budget);
            candidates.start(&reads, {SearchFilter::Kind::uploaded_since, "", since});
            for (size_t l = 0; l < libraries.size(); ++l) {
                // As the walk asks: the library's record, then its list;
                // the files come after the first list, or in other rounds
                // between the last library's record and its list.
                ASSERT_TRUE(candidates.library(*store, libraries[l]));
                if (l + 1 == libraries.size() && round % 2 == 1) {
                    upload(since, round);
                }
                // Compares whole records in order, so a stale field or a wrong sequence fails as
                // surely as a missing file.
                ASSERT_EQ(listed(candidates, libraries[l]), expected(libraries[l], since))
                    << "library " << libraries[l] << ", budget " << budget;
                if (l == 0 && round % 2 == 0) {
                    upload(since, round);
                }
            }
        }
    }
}

// While a search runs, a conference's library records are read with its list
// and held, but never handed out once the board has changed.
TEST_F(SearchIndexTest, AHeldLibraryRecordIsTheBoardsAsItIsNow) {
    SearchReads reads(db);
    CandidateFiles candidates;
    candidates.start(&reads, {SearchFilter::Kind::uploaded_since, "", 0});
    // Asking for the conference's list is what reads its library records ahead; the calls below
    // then find them held.
    std::vector<int32_t> ids = candidates.library_ids(*store, 7);
    ASSERT_EQ(ids, store->library_ids(7));
    ASSERT_FALSE(ids.empty());
    auto flag_of = [&](int32_t lib_id) { return candidates.library(*store, lib_id)->dl_flag; };
    EXPECT_EQ(flag_of(ids.front()), store->library(ids.front())->dl_flag);
    // Changes the last library, whose record was read with the list but, where the conference has
    // several libraries, has not been asked for yet. Handing out the held copy would give the old
    // flag.
    db.prepare("UPDATE Library SET DLFlag = 'CHANGED' WHERE ID = ?1").bind(1, ids.back()).run();
    EXPECT_EQ(flag_of(ids.back()), "CHANGED");
    // An ID that no library has gives an empty result, not a record.
    EXPECT_FALSE(candidates.library(*store, 123456));
}

TEST(SearchIndex, ComesToAnOlderBoardAndIsMadeAgainWhenAPartIsGone) {
    TempFolder folder;
    BoardPaths paths(folder.path() / "board");
    create_board(paths, {});
    std::mt19937 random(3);
    std::vector<FileRow> files;
    {
        // A board as the kwboards before the index made it: version 3.
        Database db(paths.database, Database::Mode::open_existing);
        db.execute("DROP TRIGGER FileSearchAdded; DROP TRIGGER FileSearchRemoved; "
                   "DROP TRIGGER FileSearchChanged; DROP TABLE FileSearch; DROP INDEX "
                   "FileByUpload; PRAGMA user_version = 3");
        // Confirms that the board now passes for an older one; otherwise the opening below would
        // have nothing to bring up to date.
        ASSERT_EQ(make_of(db), BoardMake::older);
        BoardStore store(db);
        // These files are added while there are no triggers, so they can be found later just
        // because opening the board indexes the files already there.
        files = fill_random_board(store, random, 50);
    }
    // Each pass opens the board, checks it and then drops one part for the next pass to find
    // missing. The first pass meets the older board, and the empty string lets the last one end
    // without a loss.
    const char* lost_parts[] = {"DROP TRIGGER FileSearchAdded", "DROP INDEX FileByUpload", ""};
    int32_t late_id = 5000000;
    for (const char* lost : lost_parts) {
        BoardSite site(paths.root, Clock());
        ASSERT_TRUE(has_search_index(site.database()));
        SearchReads reads(site.database());
        for (const FileRow& f : files) {
            // Takes the title up to its first zero byte and at most 20 bytes of it. Without a zero
            // byte, find returns npos, the largest size_t, and the minimum is 20.
            std::string text = f.title.substr(0, std::min<size_t>(f.title.find('\0'), 20));
            // match_query gives no query for fewer than three bytes, and its result is
            // dereferenced below.
            if (text.size() < 3) {
                continue;
            }
            bool seen = false;
            // Other files may hold the same text, so the visit looks for this one among all that
            // are listed.
            reads.visit_files_holding(*match_query(text), [&](int32_t lib_id, int32_t id) {
                seen = seen || (lib_id == f.lib_id && id == f.id);
            });
            EXPECT_TRUE(seen) << "file " << f.id << " not found by its title \"" << text << "\"";
        }
        if (*lost) {
            // Files that come while a trigger is gone are not indexed: the
            // next opening makes the index again.
            site.database().execute(lost);
            FileRow late = random_file(random, files.front().lib_id, ++late_id);
            site.board().add_file(late);
            // The late file joins the list, so the next pass must find it too, although after the
            // first loss no trigger entered it in the index.
            files.push_back(late);
        }
    }
}

TEST(SearchIndex, ABoardOfVersion7GetsTheShortTextsOfItsFiles) {
    TempFolder folder;
    BoardPaths paths(folder.path() / "board");
    create_board(paths, {});
    std::mt19937 random(5);
    std::vector<FileRow> files;
    {
        // Version 7 had no short texts, and its triggers knew nothing of them.
        Database db(paths.database, Database::Mode::open_existing);
        // The triggers go together with the table. The files added below therefore leave no short
        // texts, and the next opening has to make them from the File table.
        db.execute("DROP TRIGGER FileSearchAdded; DROP TRIGGER FileSearchRemoved; "
                   "DROP TRIGGER FileSearchChanged; DROP TABLE FileShortSearch; "
                   "PRAGMA user_version = 7");
        ASSERT_EQ(make_of(db), BoardMake::older);
        BoardStore store(db);
        files = fill_random_board(store, random, 40);
    }
    BoardSite site(paths.root, Clock());
    ASSERT_EQ(make_of(site.database()), BoardMake::current);
    SearchReads reads(site.database());
    for (const FileRow& f : files) {
        // SearchedTexts gives the title as the record holds it, so the test does not ask for bytes
        // that the plug-in would not see. A title of one byte gives a text of one byte.
        std::string text = SearchedTexts(f).title.substr(0, 2);
        if (text.empty()) {
            continue;
        }
        bool seen = false;
        reads.visit_files_holding_short(short_text_query(text), [&](int32_t lib_id, int32_t id) {
            seen = seen || (lib_id == f.lib_id && id == f.id);
        });
        EXPECT_TRUE(seen) << "file " << f.id << " not found by \"" << text << "\"";
    }
}

TEST(SearchIndex, ASearchListsEveryFileOnceAnotherProgramDropsAPartOfTheIndex) {
    TempFolder folder;
    BoardPaths paths(folder.path() / "board");
    create_board(paths, {});
    BoardSite site(paths.root, Clock());
    site.board().add_conference({1, "C", ""});
    site.board().add_library({10, 1, "L", "C:\\L", ""});
    site.board().add_file({1, 10, 0, 0, 0, 5, false, 0, "VIRUS.ZIP", "Virus scanner", ""});
    SearchReads reads(site.database());
    CandidateFiles candidates;
    // The search is started once, and both listings below belong to it. The index loses its
    // trigger between them, with no new start to notice it.
    candidates.start(
        &reads,
        filter_of_search(RequestRecord::command(KW_CMD_START_SEARCH).set_text("virus"), 0, 0));
    auto listed = [&] {
        std::vector<int32_t> ids;
        auto list = [&](const FileView& f) { ids.push_back(f.id); };
        if (!candidates.visit_library(site.board(), 10, list)) {
            site.board().visit_library_files(10, list);
        }
        return ids;
    };
    EXPECT_EQ(listed(), std::vector<int32_t>{1});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(paths.database.c_str(), &other), SQLITE_OK);
    // The trigger must go first: this plain connection lacks the board's functions, and the INSERT
    // would fail while the trigger is there. File 2 thus enters the table without an entry in the
    // index.
    EXPECT_EQ(
        sqlite3_exec(other,
                     "DROP TRIGGER FileSearchAdded; INSERT INTO File (ID, LibID, FileDate, "
                     "ULDate, Size, Name, Title) VALUES (2, 10, 0, 0, 5, 'MORE.ZIP', 'Virus')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    // Going on with the index would list file 1 alone. The loss has to be noticed in the middle of
    // the search for file 2 to appear.
    EXPECT_EQ(listed(), (std::vector<int32_t>{1, 2}));
}

TEST(SearchIndex, AConnectionWithoutTheBoardsFunctionsCannotWriteFiles) {
    TempFolder folder;
    BoardPaths paths(folder.path() / "board");
    create_board(paths, {});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(paths.database.c_str(), &other), SQLITE_OK);
    // sqlite3_exec stops at the first statement that fails. The conference and the library are
    // there so that the file has a library to belong to.
    int rc = sqlite3_exec(other,
                          "INSERT INTO Conference (ID, Name) VALUES (1, 'C');"
                          "INSERT INTO Library (ID, ConfID, Description, Path) "
                          "VALUES (1, 1, 'L', 'C:\\');"
                          "INSERT INTO File (ID, LibID, FileDate, ULDate, Size, Name, Title) "
                          "VALUES (1, 1, 0, 0, 0, 'A.ZIP', 'A')",
                          nullptr, nullptr, nullptr);
    EXPECT_NE(rc, SQLITE_OK);
    // The message must name the function missing from this connection, so that a failure for
    // another reason, such as a wrong column, does not pass. It is read before the connection is
    // closed.
    EXPECT_NE(std::string(sqlite3_errmsg(other)).find("searched_name"), std::string::npos);
    sqlite3_close(other);
}

TEST(SearchIndex, EachByteIsOneCharacterAndOnlyAToZAreFolded) {
    EXPECT_EQ(index_characters("azAZ09 \\\"\x7f"), "AZAZ09 \\\"\x7f");
    // A byte from 0x80 up becomes the two-byte UTF-8 form of the same number, so 0xe9 gives c3 a9.
    // 0xe9 and 0xc9 stay different characters, since folding stops at the letters A to Z.
    EXPECT_EQ(index_characters("\xe9\xc9\x80\xff"), "\xc3\xa9\xc3\x89\xc2\x80\xc3\xbf");
    EXPECT_EQ(match_query("ab"), std::nullopt);
    // The four bytes give two overlapping pieces of three, joined by AND: A"B and "BC. A quote
    // inside a quoted piece is doubled, which is why the second one begins with three quotes.
    EXPECT_EQ(match_query("a\"bc"), "\"A\"\"B\" AND \"\"\"BC\"");
    EXPECT_EQ(short_text_query("a"), "\"41\"");
    // A short text is written as the hexadecimal digits of its upper-cased bytes: 0xe9 stays e9,
    // and z becomes Z, 5a.
    EXPECT_EQ(short_text_query("\xe9z"), "\"e95a\"");
    // The length is given because a plain literal would end at its zero byte and leave an empty
    // text.
    EXPECT_EQ(short_text_query(std::string_view("\0\x01", 2)), "\"0001\"");
    EXPECT_EQ(short_text_query("abc"), "");
}

TEST(SearchFilter, TakesWhatThePluginTakesFromTheStartOfASearch) {
    int32_t now = to_date_time({{1996, 4, 7}, 20, 19});
    int32_t today = to_date_time({{1996, 4, 7}, 0, 0});
    int32_t last_call = to_date_time({{1996, 4, 1}, 19, 30});
    using Kind = SearchFilter::Kind;
    // The CD-ROM flag is set to show that it does not affect the filter.
    auto text_search = [](const std::string& text) {
        return RequestRecord::command(KW_CMD_START_SEARCH)
            .set_value(KW_SEARCH_CDROM)
            .set_text(text);
    };
    // A new-files search carries a text here that must not reach the filter, whose text is empty
    // in all the cases below.
    auto new_files = [](int32_t days) {
        return RequestRecord::command(KW_CMD_START_SEARCH)
            .set_value(KW_SEARCH_NEW_FILES)
            .set_number(days)
            .set_text("ignored");
    };
    struct Case {
        RequestRecord start;
        SearchFilter filter;
    };
    // A text is cut to 100 bytes, and an empty one can match no file. For new files, -1 day means
    // since the last call. Zero days and 3000000 days narrow nothing: the latter is 4320000000
    // minutes, more than an int32_t can hold.
    const Case cases[] = {
        {text_search("vir"), {Kind::holding_text, "vir", 0}},
        {text_search("vi"), {Kind::holding_text, "vi", 0}},
        {text_search(""), {Kind::no_file, "", 0}},
        {text_search(std::string(150, 'x')), {Kind::holding_text, std::string(100, 'x'), 0}},
        // A day earlier than the plug-in's threshold of today less 29 days.
        {new_files(30), {Kind::uploaded_since, "", today - 30 * KW_MINUTES_PER_DAY}},
        {new_files(-1), {Kind::uploaded_since, "", last_call}},
        {new_files(0), {Kind::every_file, "", 0}},
        {new_files(3000000), {Kind::every_file, "", 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter_of_search(c.start, now, last_call), c.filter) << c.start.text();
    }
}

} // namespace
} // namespace board
