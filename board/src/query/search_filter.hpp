#pragma once
// What a search the board has started lets it leave out of a library's file
// list: taken from the cmdStartSearch it hands the plug-in, before the
// plug-in reads it, so the board knows what the plug-in will look for.

#include <cstdint>
#include <keyword/record_codec.hpp>
#include <string>

namespace board {

struct SearchFilter {
    enum class Kind {
        every_file,     // the index cannot narrow: every file is listed
        holding_text,   // a text search: the files that can hold `text`
        uploaded_since, // a new-files search: the files uploaded at `since` or later
        no_file,        // an empty text, which matches nothing
    };
    Kind kind = Kind::every_file;
    std::string text; // as the plug-in takes it: at most 100 bytes
    int32_t since = 0;

    bool operator==(const SearchFilter&) const = default;
};

// The filter of a cmdStartSearch, handed over at `now` to a caller whose last
// call was at `last_call`.
SearchFilter filter_of_search(const keyword::RequestRecord& start, int32_t now, int32_t last_call);

} // namespace board
