/*
 * Fills a store with random conferences, libraries and files, makes search texts out of them, and
 * works out by a plain rule which files a text matches. All randomness comes from the generator
 * passed in, and files and texts draw on the same few bytes and words. fill_random_board() returns
 * the rows it stored, random_text() cuts pieces from such rows, and SearchedTexts answers for one
 * row.
 */
#include "random_board.hpp"

#include "calendar/calendar.hpp"

#include <array>
#include <keyword/keyword.h>
#include <set>
#include <string_view>

namespace board {
namespace {

// Bytes that matter to a search: letters of both cases, the separators of a
// name, quotes and wildcards of query languages, 8-bit letters whose case
// the plug-in leaves alone, and control bytes.
constexpr std::string_view odd_bytes = "abzABZ09 .\\:\"%_*'\xe9\xc9\x80\xff\x7f\x01";
constexpr std::array<std::string_view, 8> words = {"virus", "ZIP",   "Modem", "arc",
                                                   "bbs",   "TOOLS", "game",  "\xe9t\xe9"};

// From 0 to n - 1, both included. n must be at least 1, as 0 - 1 wraps round to the largest
// size_t.
size_t below(std::mt19937& random, size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
}

std::string random_bytes(std::mt19937& random, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += odd_bytes[below(random, odd_bytes.size())];
    }
    return text;
}

// Words and odd bytes, in random order, about `length` bytes.
std::string random_words(std::mt19937& random, size_t length) {
    std::string text;
    // Whole pieces are added, so the text can run over by up to 4 bytes: a word of 5 when one byte
    // was wanting.
    while (text.size() < length) {
        if (below(random, 3) == 0) {
            text += random_bytes(random, 1 + below(random, 4));
        } else {
            text += words[below(random, words.size())];
        }
    }
    return text;
}

std::string random_name(std::mt19937& random) {
    std::string base = random_words(random, 4) + "." + random_bytes(random, 3);
    switch (below(random, 5)) {
    case 0:
        return "C:\\" + random_words(random, 6) + "\\" + base;
    case 1:
        return "D:" + base;
    case 2:
        // Longer than the record's field, with a folder on each side of its end.
        return random_words(random, 240) + "\\" + random_words(random, 12) + "\\" + base;
    default:
        return base;
    }
}

std::string random_description(std::mt19937& random) {
    std::string text = random_words(random, below(random, 120));
    if (below(random, 8) == 0) {
        // Puts a zero byte before the added words: they are in the row, but in_field() stops ahead
        // of them, so they must not be found.
        text += '\0' + random_words(random, 10);
    }
    return text;
}

std::string with_random_case(std::mt19937& random, std::string text) {
    for (char& c : text) {
        if (below(random, 2) == 0) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            } else if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    return text;
}

std::string piece_of(std::mt19937& random, std::string_view text, size_t most) {
    if (text.empty()) {
        return "";
    }
    size_t from = below(random, text.size());
    return std::string(text.substr(from, 1 + below(random, most)));
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// A text as the plug-in reads it from a field of `width` bytes (0: the
// description, of any length): up to its first zero byte.
std::string in_field(std::string_view text, size_t width) {
    // With no zero byte find() gives npos and the whole text stays. The last byte of a field is
    // kept for the closing zero, so a width of 5 leaves "ABCD" of "abcdef".
    text = text.substr(0, text.find('\0'));
    return upper(width == 0 ? text : text.substr(0, width - 1));
}

} // namespace

int32_t random_board_now() {
    // Fixed, so that the dates do not depend on the day of the run.
    return to_date_time({{1996, 4, 7}, 20, 19});
}

FileRow random_file(std::mt19937& random, int32_t lib_id, int32_t id) {
    int32_t from = to_date_time({{1995, 1, 1}, 0, 0});
    int32_t to = random_board_now();
    // Midnight at the start of 7 April 1996, from which the last case below counts whole days
    // back: one day gives 6 April 00:00 or, a minute less, 5 April 23:59.
    int32_t today = start_of_day(to_civil(to).date);
    FileRow f;
    f.id = id;
    f.lib_id = lib_id;
    f.dl_count = static_cast<int32_t>(below(random, 100));
    f.file_date = from + static_cast<int32_t>(below(random, static_cast<size_t>(to - from)));
    switch (below(random, 3)) {
    case 0:
        f.ul_date = from + static_cast<int32_t>(below(random, static_cast<size_t>(to - from)));
        break;
    case 1:
        f.ul_date = to - static_cast<int32_t>(below(random, 40 * KW_MINUTES_PER_DAY));
        break;
    default:
        // On the first minute of a day, or the last one before it.
        f.ul_date = today - static_cast<int32_t>(below(random, 40)) * KW_MINUTES_PER_DAY -
                    static_cast<int32_t>(below(random, 2));
    }
    f.size = static_cast<int32_t>(below(random, 1 << 20));
    f.free = below(random, 4) == 0;
    f.price = static_cast<int32_t>(below(random, 50));
    f.name = random_name(random);
    f.title = random_words(random, below(random, 80));
    f.description = random_description(random);
    return f;
}

std::vector<FileRow> fill_random_board(BoardStore& store, std::mt19937& random, size_t files) {
    std::vector<int32_t> libraries;
    size_t conferences = 1 + below(random, 3);
    for (size_t c = 1; c <= conferences; ++c) {
        auto conf_id = static_cast<int32_t>(c * 7);
        store.add_conference({conf_id, "Conference " + random_words(random, 10), ""});
        size_t count = 1 + below(random, 4);
        for (size_t l = 0; l < count; ++l) {
            // Counts on over all conferences, so the IDs 100, 103, 106 stay unique. Each
            // conference has at least one library, which the draw for the files needs.
            auto lib_id = static_cast<int32_t>(100 + libraries.size() * 3);
            std::string path =
                below(random, 4) == 0 ? std::string(1, random_board_cd_drive) : std::string("C");
            store.add_library({lib_id, conf_id, "Library " + random_words(random, 12),
                               path + ":\\FILES\\L" + std::to_string(lib_id), ""});
            libraries.push_back(lib_id);
        }
    }
    std::set<int32_t> ids;
    std::vector<FileRow> added;
    std::uniform_int_distribution<int32_t> any_id(-1000000, 1000000);
    while (added.size() < files) {
        int32_t id = any_id(random);
        // An ID drawn twice is drawn again, so exactly `files` rows are added; that must be no
        // more than the 2000001 values of the range, or the loop would not end.
        if (!ids.insert(id).second) {
            continue;
        }
        added.push_back(random_file(random, libraries[below(random, libraries.size())], id));
        store.add_file(added.back());
    }
    return added;
}

std::string random_text(std::mt19937& random, const std::vector<FileRow>& files) {
    const FileRow& f = files[below(random, files.size())];
    std::string text;
    switch (below(random, 6)) {
    case 0:
        text = piece_of(random, f.name, 20);
        break;
    case 1:
        text = piece_of(random, f.title, 20);
        break;
    case 2:
        text = piece_of(random, f.description, 20);
        break;
    case 3: {
        // Across the title's end into the description: no match by itself.
        std::string_view title = std::string_view(f.title).substr(0, KW_FILE_TITLE_LEN - 1);
        // No longer than the title, so title.size() - tail cannot wrap. A title "ABCD" with a tail
        // of 3 and a description "xyz" cut at 2 gives "BCDxy".
        size_t tail = std::min(title.size(), 1 + below(random, 10));
        text = std::string(title.substr(title.size() - tail)) +
               f.description.substr(0, 1 + below(random, 10));
        break;
    }
    default:
        text = random_bytes(random, 1 + below(random, 20));
    }
    text = text.substr(0, text.find('\0'));
    // A piece is empty when its field is, or when it starts with a zero byte; odd_bytes has no
    // zero, so the new text is never empty.
    if (text.empty()) {
        text = random_bytes(random, 1 + below(random, 20));
    }
    return with_random_case(random, text.substr(0, 20));
}

SearchedTexts::SearchedTexts(const FileRow& file)
    : name(in_field(file.name, KW_FILE_NAME_LEN)), title(in_field(file.title, KW_FILE_TITLE_LEN)),
      description(in_field(file.description, 0)) {
    // The name was cut to its field before this, so a long one is searched from the last separator
    // still within the field. With no separator npos + 1 is 0 and the name stays whole; "D:A.ZIP"
    // gives "A.ZIP".
    name = name.substr(name.find_last_of("\\:") + 1);
}

bool SearchedTexts::match(const std::string& text) const {
    std::string searched = upper(text);
    // An empty text is ruled out first, since find() would find it everywhere. The fields are
    // searched apart, so running from the title into the description is no match.
    return !searched.empty() &&
           (name.find(searched) != std::string::npos || title.find(searched) != std::string::npos ||
            description.find(searched) != std::string::npos);
}

} // namespace board
