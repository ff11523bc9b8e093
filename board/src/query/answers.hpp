#pragma once
// Answers to table queries, in the byte layouts the plug-in reads: an ID
// list, the three records, the board's download flag as text.

#include "db/board_rows.hpp"
#include "db/board_store.hpp"
#include "query/answer_block.hpp"
#include "query/candidate_files.hpp"
#include "query/library_records.hpp"
#include "query/query.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace board {

AnswerBlock id_list_answer(const std::vector<int32_t>& ids);
AnswerBlock conference_answer(const ConferenceRow& row);
AnswerBlock library_answer(const LibraryRow& row);
// The fixed part, then the description, zero-terminated, at its end.
AnswerBlock file_answer(const FileView& row);
AnswerBlock text_answer(const std::string& text);

// What a line reads ahead of the plug-in's queries.
struct LineReads {
    LibraryRecords held;       // the records of the files listed last
    CandidateFiles candidates; // the files the search running can find
};

// The answer to a query from the board's tables; nothing when nothing
// matched, an empty list included. A library's file list holds only the
// files the search running can find, and reads their records too, which it
// leaves held for the record queries that follow.
std::optional<AnswerBlock> answer_query(BoardStore& store, const Query& query, LineReads& reads);

} // namespace board
