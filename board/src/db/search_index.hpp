#pragma once
// The board's search index: the texts a text search looks at (a file's base
// name, title and description, as its record shows them to the plug-in) in
// an FTS5 trigram table, "FileSearch", and their bytes and pairs of bytes in
// "FileShortSearch", for texts too short for trigrams, both kept in step with
// the File table by triggers; and an index of the upload dates for new-files
// searches.
//
// The index only ever narrows a library's file list to the files that can
// match: the plug-in still decides every match. So it must never miss one.
// Each byte of a text is one character of the index (8-bit bytes included,
// none run into their neighbours), and the letters a to z are folded onto
// A to Z as the plug-in's upper-casing does; nothing else is folded.
//
// The triggers call the functions add_search_functions() registers: a
// connection without them cannot write the File table, rather than leave the
// index behind.

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// Registers the functions the triggers call. Every connection of the board
// needs them before it writes files.
void add_search_functions(Database& db);

// The SQL that makes the index afresh, with its triggers, and fills it from
// the File table: the board's tables of version 4, made again with the short
// texts at version 6 (db/schema.hpp).
extern const char* const search_index_tables;

// Makes the index again, in one transaction, when a part of it is gone (a
// sysop's tool dropped a trigger, a load of many files dropped them all).
// Does nothing when it is whole.
void create_search_index(Database& db);

// For a load of many files, inside its transaction: files added from now on
// get no entry in the index and the upload-date index is gone, so that it is
// incomplete until create_search_index() makes it again in one go, far
// quicker than an entry for each file.
void stop_indexing_new_files(Database& db);

// Whether the board's index is whole: the two tables, their triggers and the
// index of upload dates.
bool has_search_index(Database& db);

// What an entry of the index stands for: its rowid is the library's ID
// times 2^32 plus the file's ID as an unsigned 32-bit number.
struct IndexKey {
    int32_t lib_id;
    int32_t file_id;
};
IndexKey index_key(int64_t rowid);

// A text as the index holds it: one character for each byte, a to z as A to Z.
std::string index_characters(std::string_view text);

// The FTS5 query for the files whose texts can hold `text` as the plug-in
// compares them: those with each of its trigrams. Nothing for a text too
// short for trigrams (under three bytes): short_text_query() is for those.
std::optional<std::string> match_query(std::string_view text);

// The FileShortSearch query for the files whose texts hold a text of one or
// two bytes as the plug-in compares them: exactly those the plug-in matches,
// but for the entries a writer without recursive triggers leaves behind when
// it replaces a file. Empty for any other length.
std::string short_text_query(std::string_view text);

} // namespace board
