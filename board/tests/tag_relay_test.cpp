#include "session/tag_relay.hpp"

#include <gtest/gtest.h>
#include <keyword/keyword.h>

namespace board {
namespace {

TEST(TagRelay, RelaysEachFileOnceInOrderAndGathersTheAnswers) {
    TagRelay relay({1, {{7, 0}, {12, 1}, {7, 5}, {9, 0}}}, {});
    EXPECT_EQ(relay.flags(), 1);
    EXPECT_EQ(relay.waiting(), 3u);

    auto first = relay.next_command();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code(), KW_CMD_TAGGED_FILE);
    EXPECT_EQ(first->id(), 7);
    EXPECT_EQ(first->value(), 0);
    EXPECT_TRUE(relay.answer(7, 1));
    EXPECT_FALSE(relay.answer(12, 1)) << "12 has not been relayed yet";

    auto second = relay.next_command();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id(), 12);
    EXPECT_EQ(second->value(), 1);
    EXPECT_TRUE(relay.answer(12, 1));
    // 7 again is passed over: the plug-in never sees a file twice in a run.
    auto third = relay.next_command();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->id(), 9);
    EXPECT_TRUE(relay.answer(9, 6));
    EXPECT_FALSE(relay.next_command());
    EXPECT_FALSE(relay.answer(9, 1)) << "no file is being relayed";

    EXPECT_EQ(relay.take_answers(), (std::vector<offline::TagPair>{{7, 1}, {12, 1}, {9, 6}}));
    EXPECT_EQ(relay.answers_waiting(), 0u);
}

TEST(TagRelay, AStatusKeptInTheJournalIsRelayedInPlaceOfTheFilesOwn) {
    // File 7 was charged in a run that was cut off before its tag file was
    // written: it goes to the plug-in as downloaded, which the plug-in
    // answers without a charge.
    TagRelay relay({0, {{7, 0}, {8, 0}}}, std::vector<offline::TagPair>{{7, 1}});
    EXPECT_EQ(relay.waiting(), 1u);
    auto first = relay.next_command();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value(), KW_TAG_DOWNLOADED);
}

TEST(TagRelay, ATagFileGoesOnlyWhenAskedAndAllDownloaded) {
    struct Case {
        int32_t flags;
        int16_t last_status;
        bool deleted;
    };
    for (const Case& c :
         {Case{2, 1, true}, Case{3, 1, true}, Case{1, 1, false}, Case{2, 4, false}}) {
        offline::TagFile tags{c.flags, {{5, 1}, {6, c.last_status}}};
        EXPECT_EQ(due_for_deletion(tags), c.deleted) << c.flags << " " << c.last_status;
    }
}

} // namespace
} // namespace board
