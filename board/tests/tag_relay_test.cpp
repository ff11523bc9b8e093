#include "session/tag_relay.hpp"
#include "temp_folder.hpp"

#include <files/tag_file.hpp>
#include <fstream>
#include <gtest/gtest.h>

namespace board {
namespace {

class TagRelayTest : public ::testing::Test {
  protected:
    void write_tags(int32_t flags, std::vector<offline::TagPair> pairs) {
        ASSERT_FALSE(offline::SaveTagFile(file(), flags, pairs));
    }
    std::filesystem::path file() const { return folder.path() / "keyword.tag"; }
    offline::TagFile saved() const {
        std::ifstream in(file(), std::ios::binary);
        return offline::ReadTagFile(in);
    }

    TempFolder folder;
};

TEST_F(TagRelayTest, NoTagFileIsNoRun) {
    TagRelay relay(file());
    EXPECT_FALSE(relay.load());
}

TEST_F(TagRelayTest, RelaysEveryPairInOrderAndKeepsTheAnswers) {
    write_tags(1, {{7, 0}, {12, 1}, {7, 5}});
    TagRelay relay(file());
    ASSERT_TRUE(relay.load());
    EXPECT_EQ(relay.flags(), 1);
    EXPECT_EQ(relay.waiting(), 2u);

    auto first = relay.next_command();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code(), KW_CMD_TAGGED_FILE);
    EXPECT_EQ(first->id(), 7);
    EXPECT_EQ(first->value(), 0);
    EXPECT_TRUE(relay.answer(7, 1));
    EXPECT_FALSE(relay.answer(12, 1)) << "12 has not been relayed yet";

    auto second = relay.next_command();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value(), 1);
    EXPECT_TRUE(relay.answer(12, 1));
    auto third = relay.next_command();
    ASSERT_TRUE(third);
    EXPECT_TRUE(relay.answer(7, 6));
    EXPECT_FALSE(relay.next_command());

    ASSERT_NO_THROW(relay.save());
    offline::TagFile back = saved();
    EXPECT_EQ(back.flags, 1);
    EXPECT_EQ(back.pairs, (std::vector<offline::TagPair>{{7, 1}, {12, 1}, {7, 6}}));
    EXPECT_FALSE(relay.delete_if_done());
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(TagRelayTest, DeletedOnlyWhenAskedAndAllDownloaded) {
    struct Case {
        int32_t flags;
        int16_t last_status;
        bool deleted;
    };
    for (const Case& c :
         {Case{2, 1, true}, Case{3, 1, true}, Case{1, 1, false}, Case{2, 4, false}}) {
        write_tags(c.flags, {{5, 1}, {6, 0}});
        TagRelay relay(file());
        ASSERT_TRUE(relay.load());
        relay.next_command();
        relay.answer(5, 1);
        relay.next_command();
        relay.answer(6, c.last_status);
        EXPECT_EQ(relay.delete_if_done(), c.deleted) << c.flags << " " << c.last_status;
        EXPECT_EQ(std::filesystem::exists(file()), !c.deleted);
    }
}

} // namespace
} // namespace board
