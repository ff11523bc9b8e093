#pragma once
// Answers to table queries, in the byte layouts the plug-in reads: an ID
// list, the three records, the board's download flag as text.

#include "db/board_rows.hpp"
#include "db/board_store.hpp"
#include "query/query.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace board {

using AnswerBlock = std::vector<uint8_t>;

AnswerBlock id_list_answer(const std::vector<int32_t>& ids);
AnswerBlock conference_answer(const ConferenceRow& row);
AnswerBlock library_answer(const LibraryRow& row);
// The fixed part, then the description, zero-terminated, at its end.
AnswerBlock file_answer(const FileView& row);
AnswerBlock text_answer(const std::string& text);

class LibraryRecords;

// The answer to a query from the board's tables; nothing when nothing
// matched, an empty list included. A library's file list reads its files'
// records too and leaves them in `held` for the record queries that follow.
std::optional<AnswerBlock> answer_query(BoardStore& store, const Query& query,
                                        LibraryRecords& held);

} // namespace board
