/*
 * Checks the parser that turns a table, a field list and a filter into one of a fixed set of query
 * shapes with a 32-bit key. One test lists requests that must be accepted, with the shape and key
 * expected; another lists near misses that must give no query at all. The cases hold the parser to
 * exact table names and field lists, and to filters of the form Field==decimal.
 */
#include "query/query.hpp"

#include <gtest/gtest.h>
#include <string>

namespace board {
namespace {

constexpr const char* lib_fields = "ID,ConfID,Description,Path,DLFlag";
// Lists have to match whole: the tests refuse this one with its last field left off, and "ID,
// LibID" with a blank.
constexpr const char* file_fields =
    "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description";

TEST(QueryParser, AcceptsTheQueriesOfThePlugIn) {
    struct Case {
        const char* table;
        const char* fields;
        const char* filter;
        Query expected;
    };
    // A null field list asks for a whole conference record; a null filter goes with a query that
    // needs no key, and the key is then 0. The IDs reach both ends of the 32-bit range.
    const Case cases[] = {
        {"Conference", "ID", nullptr, {QueryShape::all_conference_ids, 0}},
        {"Conference", nullptr, "ID==12", {QueryShape::conference_record, 12}},
        {"Library", "ID", "ConfID==3", {QueryShape::library_ids_of_conf, 3}},
        {"Library", lib_fields, "ID==1234", {QueryShape::library_record, 1234}},
        {"File", "ID", "LibID==-7", {QueryShape::file_ids_of_library, -7}},
        {"File", file_fields, "ID==2147483647", {QueryShape::file_record, 2147483647}},
        {"File", file_fields, "ID==-2147483648", {QueryShape::file_record, INT32_MIN}},
        {"Settings", "DLFlag", nullptr, {QueryShape::board_download_flag, 0}},
    };
    for (const Case& c : cases) {
        auto q = parse_query(c.table, c.fields, c.filter);
        // Has to stop the test here, since an empty result must not be dereferenced below.
        ASSERT_TRUE(q) << c.table << " " << (c.filter ? c.filter : "");
        EXPECT_EQ(*q, c.expected);
    }
}

TEST(QueryParser, AnswersAnythingElseWithNothing) {
    struct Case {
        const char* table;
        const char* fields;
        const char* filter;
    };
    // Longer than any query of the plug-in: whole, it is no ID of 32 bits.
    const std::string padded_id = "ID==" + std::string(300, '0') + "7";
    // The smallest number refused for its size is 2147483648, one above the largest accepted.
    const Case cases[] = {
        // filters that are not exactly Field==decimal
        {"Conference", nullptr, "ID=12"},
        {"Conference", nullptr, "ID==12 "},
        {"Conference", nullptr, " ID==12"},
        {"Conference", nullptr, "ID==+12"},
        {"Conference", nullptr, "ID==1;DROP TABLE Conference"},
        {"Conference", nullptr, "ID==0x10"},
        {"Conference", nullptr, "ID=="},
        {"Conference", nullptr, "ID==-"},
        {"Conference", nullptr, "ID==2147483648"},
        {"Conference", nullptr, "==5"},
        {"Conference", nullptr, "ID==1==2"},
        {"Conference", nullptr, padded_id.c_str()},
        {"Conference", nullptr, "ID OR 1==1"},
        // the same, for the record query of a file, which is parsed on a path
        // of its own
        {"File", file_fields, "ID==+12"},
        {"File", file_fields, "ID==12 "},
        {"File", file_fields, "ID==2147483648"},
        {"File", file_fields, padded_id.c_str()},
        {"File", "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title", "ID==1"},
        // a filter on a field the table is not asked by
        {"Conference", nullptr, "ConfID==1"},
        {"Library", "ID", "LibID==1"},
        {"File", file_fields, "LibID==1"},
        // a filter missing, or one too many
        {"Conference", nullptr, nullptr},
        {"Library", "ID", nullptr},
        {"Conference", "ID", "ID==1"},
        {"Settings", "DLFlag", "ID==1"},
        // tables and field lists outside the board's
        {"Caller", "ID", nullptr},
        {"conference", "ID", nullptr},
        {"Conference;", "ID", nullptr},
        {"Library", "ID,ConfID", "ID==1"},
        {"File", "*", "ID==1"},
        {"File", "ID, LibID", "LibID==1"},
        {"Settings", nullptr, nullptr},
        {nullptr, "ID", nullptr},
    };
    for (const Case& c : cases) {
        // Null is spelled out, as streaming a null char pointer is undefined.
        EXPECT_FALSE(parse_query(c.table, c.fields, c.filter))
            << (c.table ? c.table : "null") << " / " << (c.fields ? c.fields : "null") << " / "
            << (c.filter ? c.filter : "null");
    }
}

TEST(QueryParser, LeadingZerosAreStillDecimal) {
    // Zeros in front do not change the value, so 007 gives key 7; the 300 zeros of padded_id are
    // refused all the same.
    auto q = parse_query("Conference", nullptr, "ID==007");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->key, 7);
}

} // namespace
} // namespace board
