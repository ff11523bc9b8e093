#pragma once
// The table queries the board answers (service 255). A query is taken apart
// into one of the shapes below; anything else is answered with no data.

#include <cstdint>
#include <optional>
#include <string_view>

namespace board {

enum class QueryShape {
    all_conference_ids,  // "Conference", "ID", no filter
    conference_record,   // "Conference", whole record, "ID==n"
    library_ids_of_conf, // "Library", "ID", "ConfID==n"
    library_record,      // "Library", its five fields, "ID==n"
    file_ids_of_library, // "File", "ID", "LibID==n"
    file_record,         // "File", its eleven fields, "ID==n"
    board_download_flag, // "Settings", "DLFlag", no filter
};

struct Query {
    QueryShape shape;
    int32_t key = 0; // the filter's number; 0 for shapes without a filter

    bool operator==(const Query&) const = default;
};

struct Filter {
    std::string_view field;
    int32_t value;
};

// "Field==decimal": a field name of letters, "==", an optional minus and
// decimal digits that fit 32 bits, nothing else.
std::optional<Filter> parse_filter(std::string_view filter);

// Null texts stand for "none".
std::optional<Query> parse_query(const char* table, const char* fields, const char* filter);

} // namespace board
