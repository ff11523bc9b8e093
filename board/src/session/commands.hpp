#pragma once
// The command records the board hands to the plug-in for a caller's wishes.

#include "caller/caller_action.hpp"
#include "db/board_rows.hpp"

#include <keyword/record_codec.hpp>
#include <vector>

namespace board {

using keyword::RequestRecord;

// The selection and the start of a search the caller has chosen.
std::vector<RequestRecord> search_commands(const SearchChoice& choice);

RequestRecord download_command(const FileRow& file);
RequestRecord show_command(int32_t file_id, int32_t host_value);

} // namespace board
