// The service library as the plug-in sees it: through its C symbols.

#include "calendar/calendar.hpp"
#include "db/schema.hpp"
#include "services/board_services.hpp"

#include <array>
#include <gtest/gtest.h>
#include <keyword/alchemw.h>
#include <keyword/record_codec.hpp>

namespace board {
namespace {

// Calls the C functions as a plug-in would and checks both what they return and what they leave on
// the caller's line. Two 16-bit numbers make up a handle. The fixture attaches one CallerLine
// under such a pair and makes its BoardServices the active one, which is how a bare C call reaches
// the right caller. Query answers, filed requests and downloads gather on that line, where the
// tests read them.
constexpr uint16_t h1 = 7;
// The top bit is set, so code that took this half for a signed number would see -16093 instead of
// 49443 and miss the line.
constexpr uint16_t h2 = 0xC123;

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest()
        : db(":memory:", Database::Mode::create), clock(to_date_time({{1996, 4, 7}, 20, 19})) {
        create_schema(db);
        store.emplace(db);
        callers.emplace(db);
        // The name is longer than the 255 characters the text test asks for, so it has to be cut.
        store->put_settings({std::string(300, 'S'), "MEMBER"});
        store->add_conference({1, "General", ""});
        CallerRow c;
        c.login = "a-login-of-twenty-ch";
        c.first_name = "ALICE";
        c.second_name = "ARCHER";
        c.folder = "/tmp";
        c.terms = {"MEMBER"};
        // Chosen to exceed the width it is read back in: 70000 is more than the 65535 a 16-bit
        // count can hold. The 64-bit bytes and credit below likewise lie outside 32 bits.
        c.account.files_downloaded = 70000;
        c.account.bytes_downloaded = int64_t(1) << 40;
        c.account.byte_allowance = {KW_NO_LIMIT, 700, -5};
        c.account.credit = -int64_t(1) << 40;
        c.last_call = 1234;
        // The ID is set before c is copied into the line, so the line's caller carries the stored
        // ID.
        c.id = callers->add(c);
        services.emplace(*store, *callers, clock);
        line.handle = {h1, h2};
        line.caller = c;
        line.start_parameter = "-T";
        services->attach(line);
        set_active_services(&*services);
    }
    // The active services are reached through a global pointer, which must be cleared before the
    // member it points to is destroyed.
    ~ServicesTest() override { set_active_services(nullptr); }

    Database db;
    Clock clock;
    std::optional<BoardStore> store;
    std::optional<CallerStore> callers;
    std::optional<BoardServices> services;
    CallerLine line;
};

TEST_F(ServicesTest, QueriesAreAnsweredLaterAndMalformedOnesWithNoData) {
    // The call returns 1 for good and malformed queries alike. The difference shows only in the
    // answers, where a refused query leaves an empty entry in its place.
    EXPECT_EQ(ALCHEMW_255(h1, h2, "Conference", nullptr, "ID==1"), 1);
    EXPECT_EQ(ALCHEMW_255(h1, h2, "Conference", nullptr, "ID==1 OR ID==2"), 1);
    EXPECT_EQ(ALCHEMW_255(h1, h2, "Conference", nullptr, "ID=1"), 1);
    EXPECT_EQ(ALCHEMW_255(h1, h2, "Conference", "Name", "ID==1"), 1);
    ASSERT_EQ(line.answers.size(), 4u);
    ASSERT_TRUE(line.answers[0]);
    EXPECT_EQ(keyword::read_int32(*line.answers[0], KW_CONF_ID), 1);
    EXPECT_FALSE(line.answers[1]);
    EXPECT_FALSE(line.answers[2]);
    EXPECT_FALSE(line.answers[3]);
    EXPECT_EQ(line.queries_made, 4u);
    ASSERT_EQ(line.refused_queries.size(), 3u);
    EXPECT_EQ(line.refused_queries[0].filter, "ID==1 OR ID==2");
    // The third refusal is the fourth query, since the first one was answered.
    EXPECT_EQ(line.refused_queries[2].fields, "Name");
}

TEST_F(ServicesTest, EachHandleKeepsItsOwnInstance) {
    CallerLine other;
    // Shares the first half with the fixture's handle, so the two lines can be told apart only by
    // the second half.
    other.handle = {h1, static_cast<uint16_t>(h2 + 1)};
    services->attach(other);
    int mine = 0;
    int theirs = 0;
    ALCHEMW_304(h1, h2, &mine);
    ALCHEMW_304(h1, h2 + 1, &theirs);
    EXPECT_EQ(ALCHEMW_303(h1, h2), &mine);
    EXPECT_EQ(ALCHEMW_303(h1, h2 + 1), &theirs);
    // No line is attached under this pair, so the result is null and the call is noted as a stray
    // one.
    EXPECT_EQ(ALCHEMW_303(h1 + 1, h2), nullptr);
    EXPECT_EQ(services->stray_calls().size(), 1u);
    // The services outlive this local line and must let go of it before it goes out of scope.
    services->detach(other);
}

TEST_F(ServicesTest, TextsStopAtTheSizeGiven) {
    std::array<char, 32> buffer;
    buffer.fill('#');
    // The size counts characters without the closing zero: five characters fill bytes 0 to 4, the
    // zero goes to byte 5, and byte 6 must stay untouched.
    ALCHEMW_281(h1, h2, buffer.data(), 5);
    EXPECT_STREQ(buffer.data(), "a-log");
    EXPECT_EQ(buffer[6], '#');

    std::array<char, 257> name;
    name.fill('#');
    EXPECT_EQ(ALCHEMW_280(h1, h2, name.data(), 255), name.data());
    EXPECT_EQ(std::string(name.data()), std::string(255, 'S'));

    // The size is larger than the buffer, which works because only the text and its zero are
    // written, with no padding up to the size.
    ALCHEMW_234(h1, h2, buffer.data(), 256);
    EXPECT_STREQ(buffer.data(), "-T");
    ALCHEMW_154(h1, h2, buffer.data(), 100);
    EXPECT_STREQ(buffer.data(), "ALICE");
    ALCHEMW_156(h1, h2, buffer.data(), 3);
    EXPECT_STREQ(buffer.data(), "ARC");
}

TEST_F(ServicesTest, AccountValuesAreHeldInTheirWidths) {
    // Values that do not fit stop at the nearest limit instead of wrapping round: 70000 would
    // otherwise come back as 4464.
    EXPECT_EQ(ALCHEMW_142(h1, h2), 65535);
    EXPECT_EQ(ALCHEMW_148(h1, h2), KW_NO_RATIO);
    EXPECT_EQ(ALCHEMW_125(h1, h2), INT32_MAX);
    EXPECT_EQ(ALCHEMW_129(h1, h2), KW_NO_LIMIT);
    EXPECT_EQ(ALCHEMW_130(h1, h2), 700);
    EXPECT_EQ(ALCHEMW_131(h1, h2), -5);
    EXPECT_EQ(ALCHEMW_126(h1, h2), INT32_MIN);
    EXPECT_EQ(ALCHEMW_128(h1, h2), 1234);
    EXPECT_EQ(ALDATETIMENOW(h1, h2), clock.now());
}

TEST_F(ServicesTest, TermsAnswerForTheCallerOfTheHandle) {
    EXPECT_NE(ALCHEMW_178(h1, h2, "MEMBER"), 0);
    EXPECT_NE(ALCHEMW_178(h1, h2, "member"), 0);
    EXPECT_EQ(ALCHEMW_178(h1, h2, "GUEST"), 0);
    // A handle with no line has no caller to hold the term, so the answer is 0.
    EXPECT_EQ(ALCHEMW_178(h1 + 1, h2, "MEMBER"), 0);
}

TEST_F(ServicesTest, SplittingAndBuildingGivesTheStartOfTheDay) {
    // The value -1 is the minute before day zero, so its day starts at -1440. Dividing towards
    // zero would give 0, which is later than the time itself.
    for (int32_t when : {clock.now(), 0, -1, to_date_time({{2038, 1, 19}, 3, 14})}) {
        uint16_t a = 0, b = 0, c = 0;
        ALCHEMW_57(when, &a, &b, &c);
        int32_t start = ALCHEMW_58(a, b, c);
        EXPECT_LE(start, when);
        EXPECT_GT(start + 1440, when);
        EXPECT_EQ(start % 1440, 0);
    }
}

TEST_F(ServicesTest, DateTimeAndMoneyTexts) {
    // One byte more than the largest size passed below, for the closing zero.
    std::array<char, 51> text{};
    ALCHEMW_61(h1, h2, clock.now(), text.data(), 50);
    EXPECT_STREQ(text.data(), "1996-04-07");
    ALCHEMW_63(h1, h2, clock.now(), text.data(), 20);
    EXPECT_STREQ(text.data(), "07 Apr 1996");
    ALCHEMW_65(h1, h2, clock.now(), text.data(), 20);
    EXPECT_STREQ(text.data(), "20:19");
    std::array<char, 256> money{};
    // The amount is in hundredths, so 1999 reads as 19.99.
    ALCHEMW_59(h1, h2, money.data(), 1999);
    EXPECT_STREQ(money.data(), "$19.99");
}

TEST_F(ServicesTest, RequestsAndDownloadsWaitForTheBoard) {
    std::array<uint8_t, KW_REQ_SIZE> request{};
    request[KW_REQ_CODE] = KW_RQ_SEARCH_DONE;
    ALCHEMW_305(h1, h2, request.data(), KW_REQ_SIZE);
    ALCHEMW_291(h1, h2, 1001);
    ALCHEMW_294(h1, h2, 1002);
    ASSERT_EQ(line.filed.size(), 1u);
    EXPECT_EQ(line.filed[0].code(), KW_RQ_SEARCH_DONE);
    EXPECT_EQ(line.taken_for_download, std::vector<int32_t>{1001});
    EXPECT_EQ(line.forwarded, std::vector<int32_t>{1002});
    // A request of the wrong length is noted as a fault on the line, and the call still returns
    // normally.
    ALCHEMW_305(h1, h2, request.data(), 12);
    EXPECT_EQ(line.faults.size(), 1u);
}

} // namespace
} // namespace board
