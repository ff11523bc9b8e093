/*
 * Recognises the few queries the board answers and reduces each to a shape and a number.
 * parse_query first tries the file record query by itself, then checks the lengths, parses the
 * filter and looks for a row of the accepted table that agrees in every part. Texts are compared
 * byte for byte, so another case, an added space or a different order of fields gives no query.
 * Nothing here is kept between calls.
 */
#include "query/query.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace board {
namespace {

// Longer texts are no query of ours: cut, a filter of leading zeros would
// read as another one.
constexpr size_t longest_text = 255;

// Reads at most 256 bytes, however long the text: 255 characters pass, 256 do not. Null is not too
// long; it means that the part was not given.
bool too_long(const char* text) {
    return text != nullptr && strnlen(text, longest_text + 1) > longest_text;
}

std::optional<std::string_view> text_of(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string_view(text);
}

// One query that is recognised. An empty optional is no wildcard: it matches only a text that was
// not given.
struct Accepted {
    std::string_view table;
    std::optional<std::string_view> fields;
    std::optional<std::string_view> filter_field;
    QueryShape shape;
};

constexpr std::string_view library_fields = "ID,ConfID,Description,Path,DLFlag";
constexpr std::string_view file_fields =
    "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description";

const std::array<Accepted, 7> accepted = {{
    {"Conference", "ID", std::nullopt, QueryShape::all_conference_ids},
    {"Conference", std::nullopt, "ID", QueryShape::conference_record},
    {"Library", "ID", "ConfID", QueryShape::library_ids_of_conf},
    {"Library", library_fields, "ID", QueryShape::library_record},
    {"File", "ID", "LibID", QueryShape::file_ids_of_library},
    {"File", file_fields, "ID", QueryShape::file_record},
    {"Settings", "DLFlag", std::nullopt, QueryShape::board_download_flag},
}};

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// An optional minus and decimal digits that fit 32 bits, nothing else.
std::optional<int32_t> decimal_of(std::string_view number) {
    // Skips the sign for the digit check alone, so "-", "--5" and "+5" are all refused.
    std::string_view digits = number.substr(!number.empty() && number.front() == '-' ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) {
        return std::nullopt;
    }
    int32_t value = 0;
    // Reads the sign as well, and catches what the digit check lets through: 2147483648 is out of
    // range here, while -2147483648 still fits.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<Filter> parse_filter(std::string_view filter) {
    // The first "==" splits the text: "ID==5" gives "ID" and 5, while "ID===5" leaves "=5", which
    // is no number.
    size_t separator = filter.find("==");
    if (separator == std::string_view::npos || separator == 0) {
        return std::nullopt;
    }
    std::string_view field = filter.substr(0, separator);
    if (!std::all_of(field.begin(), field.end(), is_letter)) {
        return std::nullopt;
    }
    std::optional<int32_t> value = decimal_of(filter.substr(separator + 2));
    if (!value) {
        return std::nullopt;
    }
    // The field is a view into the text passed in, so the result must not outlive that text.
    return Filter{field, *value};
}

namespace {

// The query a walk makes for every file it passes, taken apart without the
// general parser: the same answer for it, and nothing for anything else.
std::optional<Query> file_record_query(const char* table, const char* fields, const char* filter) {
    // The fields are scanned to one byte past the expected length at most, enough for a longer
    // text to differ.
    if (table == nullptr || fields == nullptr || filter == nullptr ||
        std::strcmp(table, "File") != 0 || std::strncmp(filter, "ID==", 4) != 0 ||
        std::string_view(fields, strnlen(fields, file_fields.size() + 1)) != file_fields) {
        return std::nullopt;
    }
    size_t length = strnlen(filter, longest_text + 1);
    if (length > longest_text) {
        return std::nullopt;
    }
    std::optional<int32_t> id = decimal_of(std::string_view(filter, length).substr(4));
    if (!id) {
        return std::nullopt;
    }
    return Query{QueryShape::file_record, *id};
}

} // namespace

std::optional<Query> parse_query(const char* table, const char* fields, const char* filter) {
    // Nothing from the quick path is not yet a refusal; the general path below decides.
    if (auto record = file_record_query(table, fields, filter)) {
        return record;
    }
    if (too_long(table) || too_long(fields) || too_long(filter)) {
        return std::nullopt;
    }
    auto table_text = text_of(table);
    auto fields_text = text_of(fields);
    auto filter_text = text_of(filter);
    if (!table_text) {
        return std::nullopt;
    }
    std::optional<Filter> parsed_filter;
    if (filter_text) {
        parsed_filter = parse_filter(*filter_text);
        if (!parsed_filter) {
            return std::nullopt;
        }
    }
    for (const Accepted& a : accepted) {
        if (a.table != *table_text || a.fields != fields_text) {
            continue;
        }
        // A filter must be there exactly when the row names one: "Conference", "ID" with "ID==3"
        // matches no row.
        if (a.filter_field.has_value() != parsed_filter.has_value()) {
            continue;
        }
        if (!parsed_filter) {
            return Query{a.shape, 0};
        }
        if (parsed_filter->field == *a.filter_field) {
            return Query{a.shape, parsed_filter->value};
        }
    }
    return std::nullopt;
}

} // namespace board
