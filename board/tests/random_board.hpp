#pragma once
// Random boards and random search texts for the tests of the search index:
// names with folders and drives, texts longer than their record fields, 8-bit
// bytes, zero bytes inside descriptions, letters in both cases, words split
// between a title and its description, file IDs of both signs spread over
// the libraries.

#include "db/board_rows.hpp"
#include "db/board_store.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace board {

// The libraries' paths on this drive are on a CD-ROM.
inline constexpr char random_board_cd_drive = 'E';

// The moment the tests search a random board at: many files are uploaded in
// the weeks before it, some on the minute a new-files search starts from.
int32_t random_board_now();

// A random file of a library, with a fresh ID.
FileRow random_file(std::mt19937& random, int32_t lib_id, int32_t id);

// Adds random conferences, libraries and `files` files; returns the files.
std::vector<FileRow> fill_random_board(BoardStore& store, std::mt19937& random, size_t files);

// A search text of 1 to 20 bytes: a piece of some file's text with its
// letters' case changed, a word split between a title and a description, or
// random bytes.
std::string random_text(std::mt19937& random, const std::vector<FileRow>& files);

// The texts of a file that the plug-in searches, upper-cased: the base name,
// title and description as the file's record holds them.
struct SearchedTexts {
    explicit SearchedTexts(const FileRow& file);
    // Whether the plug-in's rule matches the text: upper-cased, in one of them.
    bool match(const std::string& text) const;

    std::string name, title, description;
};

} // namespace board
