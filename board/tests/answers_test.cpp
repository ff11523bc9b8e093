/*
 * Checks the byte blocks that answer_query builds from an in-memory board: id lists, conference,
 * library and file records, and the board's download flag. A test passes a query shape and a key,
 * then reads the answer back at the KW_ offsets with the readers of the keyword library, not the
 * board's own. The LineReads passed along carries file records from a list query to the queries
 * after it, so the order of calls matters wherever reads.held is looked at.
 */
#include "db/schema.hpp"
#include "query/answers.hpp"
#include "query/library_records.hpp"

#include <gtest/gtest.h>
#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <string>

namespace board {
namespace {

using keyword::read_int16;
using keyword::read_int32;
using keyword::read_text;

class AnswerTest : public ::testing::Test {
  protected:
    AnswerTest() : db(":memory:", Database::Mode::create) {
        // The tables are made before the store is. The optional allows this order: a plain member
        // would be constructed before this body runs.
        create_schema(db);
        store.emplace(db);
        store->put_settings({"The Board", "~NOT(GUEST)"});
        store->add_conference({1, "General", ""});
        // Both texts overrun their fields, 80 characters against 60 and 300 against 255, for the
        // test of the cuts. The conference also has no library, which the test of empty lists
        // needs.
        store->add_conference({2, std::string(80, 'N'), std::string(300, 'F')});
        store->add_library({10, 1, "Utilities", "C:\\FILES\\UTIL", "MODEM"});
        store->add_library({11, 1, "Games", "D:\\GAMES", ""});
        store->add_file({100, 10, 7, 500, 600, 12345, true, 25, "UNZIP.EXE", "Unzip tool",
                         "Unpacks ZIP archives."});
        // The counterpart of file 100: name and title are too long for their fields, and the
        // description is empty.
        store->add_file(
            {101, 10, 0, 1, 2, 3, false, 0, std::string(300, 'X'), std::string(70, 'T'), ""});
    }

    std::string text_at(const AnswerBlock& b, size_t offset, size_t width) {
        return read_text(b, offset, width);
    }

    // Declared before the store that is built over it, so it is destroyed after the store.
    Database db;
    std::optional<BoardStore> store;
    LineReads reads;
};

TEST_F(AnswerTest, IdListsAreACountAndTheIdsInOrder) {
    auto answer = answer_query(*store, {QueryShape::library_ids_of_conf, 1}, reads);
    ASSERT_TRUE(answer);
    // Twelve bytes: a 32-bit count and two 32-bit ids.
    ASSERT_EQ(answer->size(), 12u);
    EXPECT_EQ(read_int32(*answer, KW_IDLIST_COUNT), 2);
    EXPECT_EQ(read_int32(*answer, KW_IDLIST_FIRST), 10);
    EXPECT_EQ(read_int32(*answer, KW_IDLIST_FIRST + 4), 11);
}

// Conference 2 has no libraries and library 11 no files, while the keys 3, -1 and 999 match no
// row. An empty list and a missing record look the same to the asker: no answer at all, not a
// block with a count of 0.
TEST_F(AnswerTest, NothingMatchedGivesNoData) {
    EXPECT_FALSE(answer_query(*store, {QueryShape::library_ids_of_conf, 2}, reads));
    EXPECT_FALSE(answer_query(*store, {QueryShape::file_ids_of_library, 11}, reads));
    EXPECT_FALSE(answer_query(*store, {QueryShape::conference_record, 3}, reads));
    EXPECT_FALSE(answer_query(*store, {QueryShape::library_record, -1}, reads));
    EXPECT_FALSE(answer_query(*store, {QueryShape::file_record, 999}, reads));
}

TEST_F(AnswerTest, ConferenceRecordCutsTextsToTheirFields) {
    auto answer = answer_query(*store, {QueryShape::conference_record, 2}, reads);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), size_t(KW_CONF_SIZE));
    EXPECT_EQ(read_int32(*answer, KW_CONF_ID), 2);
    EXPECT_EQ(text_at(*answer, KW_CONF_NAME, KW_CONF_NAME_LEN), std::string(60, 'N'));
    // The byte after the 60 characters kept is the zero, so the cut text is still terminated
    // inside its field.
    EXPECT_EQ((*answer)[KW_CONF_NAME + 60], 0);
    EXPECT_EQ(text_at(*answer, KW_CONF_ACCESS_FLAG, KW_CONF_ACCESS_FLAG_LEN),
              std::string(255, 'F'));
    EXPECT_EQ(answer->back(), 0);
}

TEST_F(AnswerTest, LibraryRecordAtItsOffsets) {
    auto answer = answer_query(*store, {QueryShape::library_record, 10}, reads);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), size_t(KW_LIB_SIZE));
    EXPECT_EQ(read_int32(*answer, KW_LIB_ID), 10);
    EXPECT_EQ(read_int32(*answer, KW_LIB_CONF_ID), 1);
    EXPECT_EQ(text_at(*answer, KW_LIB_DESCRIPTION, KW_LIB_DESCRIPTION_LEN), "Utilities");
    EXPECT_EQ(text_at(*answer, KW_LIB_PATH, KW_LIB_PATH_LEN), "C:\\FILES\\UTIL");
    EXPECT_EQ(text_at(*answer, KW_LIB_DL_FLAG, KW_LIB_DL_FLAG_LEN), "MODEM");
}

TEST_F(AnswerTest, FileRecordCarriesItsDescriptionAfterTheFixedPart) {
    auto answer = answer_query(*store, {QueryShape::file_record, 100}, reads);
    ASSERT_TRUE(answer);
    std::string description = "Unpacks ZIP archives.";
    // The size varies with the text: the fixed part, the 21 characters of the description and its
    // zero.
    ASSERT_EQ(answer->size(), KW_FILE_SIZE + description.size() + 1);
    EXPECT_EQ(read_int32(*answer, KW_FILE_ID), 100);
    EXPECT_EQ(read_int32(*answer, KW_FILE_LIB_ID), 10);
    EXPECT_EQ(read_int16(*answer, KW_FILE_DL_COUNT), 7);
    EXPECT_EQ(read_int32(*answer, KW_FILE_FILE_DATE), 500);
    EXPECT_EQ(read_int32(*answer, KW_FILE_UL_DATE), 600);
    EXPECT_EQ(read_int32(*answer, KW_FILE_BYTES), 12345);
    EXPECT_EQ((*answer)[KW_FILE_FREE], 1);
    EXPECT_EQ(read_int32(*answer, KW_FILE_PRICE), 25);
    EXPECT_EQ(text_at(*answer, KW_FILE_NAME, KW_FILE_NAME_LEN), "UNZIP.EXE");
    EXPECT_EQ(text_at(*answer, KW_FILE_TITLE, KW_FILE_TITLE_LEN), "Unzip tool");
    EXPECT_EQ(text_at(*answer, KW_FILE_DESCRIPTION, description.size() + 1), description);
    EXPECT_EQ(answer->back(), 0);
}

TEST_F(AnswerTest, FileRecordWithLongTextsAndNoDescription) {
    auto answer = answer_query(*store, {QueryShape::file_record, 101}, reads);
    ASSERT_TRUE(answer);
    // An empty description still takes one byte, its zero, so a reader finds a terminated text
    // there.
    ASSERT_EQ(answer->size(), size_t(KW_FILE_SIZE + 1));
    EXPECT_EQ(text_at(*answer, KW_FILE_NAME, KW_FILE_NAME_LEN), std::string(255, 'X'));
    EXPECT_EQ(text_at(*answer, KW_FILE_TITLE, KW_FILE_TITLE_LEN), std::string(60, 'T'));
    EXPECT_EQ((*answer)[KW_FILE_DESCRIPTION], 0);
}

// The stored 70000 does not fit in sixteen bits, and a plain cast would wrap it to 4464. The field
// is read as signed, where 65535 comes back as -1, hence the cast to unsigned before comparing.
TEST_F(AnswerTest, ADownloadCountBeyondItsSixteenBitsIsHeldAtTheirTop) {
    store->add_file({102, 10, 70000, 1, 2, 3, false, 0, "MUCH.ZIP", "Fetched often", ""});
    auto answer = answer_query(*store, {QueryShape::file_record, 102}, reads);
    ASSERT_TRUE(answer);
    EXPECT_EQ(static_cast<uint16_t>(read_int16(*answer, KW_FILE_DL_COUNT)), 65535);
}

// Listing library 10 holds the records of files 100 and 101 in `reads`. Asking for them in that
// order uses them up one by one, so the held count goes from 2 to 1 to 0.
TEST_F(AnswerTest, FileListHoldsTheRecordsForTheQueriesThatFollowInOrder) {
    ASSERT_TRUE(answer_query(*store, {QueryShape::file_ids_of_library, 10}, reads));
    EXPECT_EQ(reads.held.held(), 2u);
    // A fresh LineReads holds nothing, so this answer must come from the database and is the
    // reference for the held one.
    LineReads none;
    auto from_database = answer_query(*store, {QueryShape::file_record, 100}, none);
    EXPECT_EQ(answer_query(*store, {QueryShape::file_record, 100}, reads), from_database);
    EXPECT_EQ(reads.held.held(), 1u);
    // A download since the list was read: the record comes from the table.
    db.execute("UPDATE File SET DLCount = 9 WHERE ID = 101");
    auto after_write = answer_query(*store, {QueryShape::file_record, 101}, reads);
    ASSERT_TRUE(after_write);
    // The list was read while the count was 0, so a 9 shows that the stale held record was not
    // used. It is still given up, as the next check shows.
    EXPECT_EQ(read_int16(*after_write, KW_FILE_DL_COUNT), 9);
    EXPECT_EQ(reads.held.held(), 0u);
}

// Held records serve only a caller that walks the list in order. A file asked for out of turn, an
// unknown file or a query of another shape empties them, and later answers must still be right.
TEST_F(AnswerTest, AnyOtherQueryDropsTheHeldRecords) {
    const Query others[] = {
        {QueryShape::file_record, 101}, // out of the list's order
        {QueryShape::file_record, 999},       {QueryShape::conference_record, 1},
        {QueryShape::library_ids_of_conf, 1}, {QueryShape::board_download_flag, 0},
    };
    for (const Query& other : others) {
        answer_query(*store, {QueryShape::file_ids_of_library, 10}, reads);
        answer_query(*store, other, reads);
        EXPECT_EQ(reads.held.held(), 0u) << static_cast<int>(other.shape) << " " << other.key;
        // File 100 was in the dropped list; with nothing held it is answered all the same.
        auto first = answer_query(*store, {QueryShape::file_record, 100}, reads);
        ASSERT_TRUE(first);
        EXPECT_EQ(read_int32(*first, KW_FILE_ID), 100);
    }
}

TEST_F(AnswerTest, SettingsAnswerIsTheBoardsDownloadFlag) {
    auto answer = answer_query(*store, {QueryShape::board_download_flag, 0}, reads);
    ASSERT_TRUE(answer);
    // Reading the block as a C string relies on a zero inside it. The flag has 11 characters, so
    // with the zero the block is the 12 bytes checked next.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer->data())), "~NOT(GUEST)");
    EXPECT_EQ(answer->size(), 12u);
}

} // namespace
} // namespace board
