#pragma once
// Files as a board of the mid-nineties held them: 8.3 names, titles and
// descriptions made from the topics of their libraries.

#include "db/board_rows.hpp"
#include "site/random_words.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace board {

struct Product {
    std::string_view stem; // at most 6 letters: the start of an 8.3 name
    std::string_view name;
    std::string_view kind;
};

struct Topic {
    std::span<const Product> products;
    std::span<const std::string_view> features; // what a file of the topic does
};

enum class TopicName { utilities, archivers, communications, programming, games, sysop };

const Topic& topic(TopicName name);

// One file of a topic, with dates between `from` and `to` (date-times) and
// a size between 1 KB and max_size.
FileRow catalogue_file(RandomWords& random, const Topic& t, int32_t from, int32_t to,
                       int32_t max_size);

} // namespace board
