#include "db/board_store.hpp"
#include "db/database.hpp"
#include "db/file_record_rules.hpp"
#include "db/listed_ids.hpp"
#include "db/schema.hpp"
#include "errors/board_error.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace board {
namespace {

TEST(Database, AFileThatIsNoDatabaseIsRefusedWithNothingLeftOpen) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "board.db";
    WriteWhole(file, std::string(4096, 'x'));
    EXPECT_THROW(Database(file, Database::Mode::open_existing), BoardError);
}

TEST(Database, ABoardIsKnownByItsMarkAndNothingElseIsTakenForOne) {
    Database board(":memory:", Database::Mode::create);
    create_schema(board);
    EXPECT_EQ(make_of(board), BoardMake::current);
    // One step past the known schema version is enough to turn current into newer.
    board.execute(("PRAGMA user_version = " + std::to_string(board_schema_version + 1)).c_str());
    EXPECT_EQ(make_of(board), BoardMake::newer);

    Database empty(":memory:", Database::Mode::create);
    EXPECT_EQ(make_of(empty), BoardMake::none);
    Database other(":memory:", Database::Mode::create);
    other.execute("CREATE TABLE File (ID INTEGER PRIMARY KEY, Name TEXT)");
    EXPECT_EQ(make_of(other), BoardMake::none);
}

// A statement is kept for its next use: that use starts afresh, whatever
// the last one left, and sees the tables as they are now.
TEST(Database, AKeptStatementStartsAfreshAndSeesTheTablesAsTheyAre) {
    Database db(":memory:", Database::Mode::create);
    db.execute("CREATE TABLE T (N INTEGER)");
    db.execute("INSERT INTO T VALUES (1), (2), (3)");
    const char* sql = "SELECT N FROM T WHERE N >= ?1 ORDER BY N";
    {
        Statement half = db.prepare(sql);
        half.bind(1, 2);
        ASSERT_TRUE(half.step());
        EXPECT_EQ(half.integer(0), 2);
        // Two of the same text at once read on their own.
        Statement other = db.prepare(sql);
        other.bind(1, 3);
        ASSERT_TRUE(other.step());
        EXPECT_EQ(other.integer(0), 3);
        ASSERT_TRUE(half.step());
        EXPECT_EQ(half.integer(0), 3);
    }
    // Left half read and bound: the next use has no binding (NULL, no row)
    // and holds no read that would keep a write out.
    EXPECT_FALSE(db.prepare(sql).step());
    {
        Transaction t(db);
        db.prepare("DELETE FROM T WHERE N = 1").run();
        t.commit();
    }
    db.execute("ALTER TABLE T ADD COLUMN M INTEGER DEFAULT 7");
    {
        Statement again = db.prepare(sql);
        again.bind(1, 0);
        ASSERT_TRUE(again.step());
        EXPECT_EQ(again.integer(0), 2);
    }
    db.execute("DROP TABLE T");
    EXPECT_THROW(db.prepare(sql).step(), BoardError);
}

TEST(Database, AFileRecordThePlugInCannotHoldIsRefused) {
    EXPECT_FALSE(file_record_refusal(2147483647, 0));
    EXPECT_TRUE(file_record_refusal(3000000000, 0));
    EXPECT_TRUE(file_record_refusal(-1, 0));
    EXPECT_TRUE(file_record_refusal(10, -25));
    Database db(":memory:", Database::Mode::create);
    create_schema(db);
    BoardStore store(db);
    store.add_conference({1, "Main", ""});
    store.add_library({10, 1, "Utilities", "C:\\U", ""});
    EXPECT_THROW(store.add_file({100, 10, 0, 0, 0, -5, false, 0, "MINUS.ZIP", "Minus", ""}),
                 BoardError);
    // One that came in another way is never offered.
    db.execute("INSERT INTO File (ID, LibID, FileDate, ULDate, Size, Name, Title) VALUES "
               "(101, 10, 0, 0, 3000000000, 'BIG.ZIP', 'Big')");
    EXPECT_FALSE(store.file(101));
    EXPECT_TRUE(store.file_ids(10).empty());
    std::vector<int32_t> uploaded;
    auto keep = [&](const FileView& f) {
        uploaded.push_back(f.id);
        return true;
    };
    EXPECT_TRUE(store.visit_files_uploaded_since(0, 1, keep));
    EXPECT_TRUE(uploaded.empty());
    // It still counts as uploaded.
    EXPECT_FALSE(store.visit_files_uploaded_since(0, 0, keep));
}

TEST(Database, ListedFilesAreReadAloneOrInOnePassAlike) {
    Database db(":memory:", Database::Mode::create);
    create_schema(db);
    BoardStore store(db);
    store.add_conference({1, "Main", ""});
    store.add_library({10, 1, "Utilities", "C:\\U", ""});
    for (int32_t id = -3; id <= 40; ++id) {
        if (id % 7 != 0) {
            store.add_file({id, 10, 0, 0, 0, 5, false, 0, "F.ZIP", "F", ""});
        }
    }
    db.execute("INSERT INTO File (ID, LibID, FileDate, ULDate, Size, Name, Title) VALUES "
               "(7, 10, 0, 0, 3000000000, 'BIG.ZIP', 'Big')");
    struct Case {
        std::vector<int32_t> listed, read;
    };
    const Case cases[] = {
        // Close together: one pass, only the listed rows read; the missing file
        // and the unfit one are left out.
        {{-3, -2, -1, 1, 2, 3, 4, 5, 6, 7}, {-3, -2, -1, 1, 2, 3, 4, 5, 6}},
        {{0, 8, 9, 14, 15}, {8, 9, 15}},
        // Far apart: one by one.
        {{-3, 40}, {-3, 40}},
        {{1, 35, 39}, {1, 39}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> read;
        store.visit_files(c.listed, [&read](const FileView& f) { read.push_back(f.id); });
        EXPECT_EQ(read, c.read) << c.listed.size();
    }
}

TEST(Database, ListedIdsAnswerInOrderAndOutOfIt) {
    const std::vector<int32_t> ids = {-5, 2, 3, 9};
    ListedIds listed(ids);
    // In order, as a pass asks, then back again and the same ID twice.
    const std::pair<int64_t, bool> asked[] = {{-6, false}, {-5, true},  {0, false}, {3, true},
                                              {9, true},   {10, false}, {2, true},  {2, true},
                                              {-5, true},  {4, false}};
    for (auto [id, held] : asked) {
        EXPECT_EQ(listed.holds(id), held) << id;
    }
}

} // namespace
} // namespace board
