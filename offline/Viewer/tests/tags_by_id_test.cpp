#include "tags_by_id.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

using lorimax::TagsById;
using offline::TagPair;

// The entries that a file with the id takes, in order: all of them for the first such file.
std::vector<std::uint32_t> Take(TagsById& tags, std::int32_t id) {
    std::vector<std::uint32_t> entries;
    const std::uint32_t first = tags.FirstEntry(id);
    if (first == TagsById::kNone || !tags.Take(first)) {
        return entries;
    }
    for (auto entry = first; entry != TagsById::kNone; entry = tags.Next(entry)) {
        entries.push_back(entry);
    }
    return entries;
}

TEST(TagsById, FirstOfferOfAnIdTakesAllItsEntriesInOrder) {
    const std::vector<TagPair> pairs = {{5, 0}, {9, 1}, {5, 2}, {0, 3}, {5, 4}};
    TagsById tags(pairs);
    EXPECT_EQ(Take(tags, 5), (std::vector<std::uint32_t>{0, 2, 4}));
    EXPECT_EQ(Take(tags, 5), std::vector<std::uint32_t>{}); // a later file with the same id
    EXPECT_EQ(Take(tags, 0), std::vector<std::uint32_t>{3});
    for (const std::int32_t untagged : {1, -1, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(tags.FirstEntry(untagged), TagsById::kNone) << untagged;
    }
    EXPECT_EQ(Take(tags, 9), std::vector<std::uint32_t>{1});
}

TEST(TagsById, ManyIdsEachFindTheirOwnEntries) {
    // Far more ids than the bit table has words, spread as a board's ids are and packed close.
    std::vector<TagPair> pairs;
    for (std::int32_t id = 0; id < 20000; ++id) {
        pairs.push_back({id % 2 == 0 ? id * 1000 + 1 : 1000000000 + id, 0});
    }
    TagsById tags(pairs);
    for (std::uint32_t entry = 0; entry < pairs.size(); ++entry) {
        ASSERT_EQ(Take(tags, pairs[entry].id), std::vector<std::uint32_t>{entry});
    }
    EXPECT_EQ(tags.FirstEntry(3 * 1000 + 1), TagsById::kNone);
}

} // namespace
