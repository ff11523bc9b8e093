#pragma once
// Settling a caller's books: what an earlier session of the caller left
// unfinished when its process stopped (killed, the machine off) is finished
// or undone, under the caller's session lock, before the caller's next call
// goes on and at the start of every run for the callers not on line.
//
// A pending download is undone: its part is removed, nothing was charged. A
// sent one (its data went out whole over the line) is charged and done. A
// charged one is finished: its part takes its name; when the part is gone
// and the copy has its name, it is done; when both are gone, the charge is
// given back. The tag statuses kept in the journal are written into the
// caller's tag file in one rewrite, and forgotten.

#include "db/caller_rows.hpp"
#include "disk/folder.hpp"
#include "site/board_site.hpp"

#include <files/tag_file.hpp>
#include <optional>
#include <string>
#include <vector>

namespace board {

// Throws BoardError when the books cannot be settled (the database busy,
// say); what could not be done stays in the journal for the next time.
void settle_books(BoardSite& site, int64_t caller_id, const Folder& home);

// Writes the tag statuses kept for the caller into the tag file in one
// rewrite, and forgets them. Returns the tag file as it now is; nothing when
// the caller has none.
std::optional<offline::TagFile> write_back_statuses(BoardSite& site, int64_t caller_id,
                                                    const Folder& home);

// Settles every caller with something unsettled whose session is free.
// Returns what the sysop should know of those that could not be settled.
std::vector<std::string> settle_idle_callers(BoardSite& site);

} // namespace board
