#pragma once
// A library stocked from its folder: every file in it gets a record, with its
// title and description from the folder's FILES.BBS (in the board's code
// page, or in UTF-8: sysop/files_bbs.hpp), else from the
// FILE_ID.DIZ in the file when it is an archive. Importing again adds the new
// files, brings changed sizes and dates up to date and reports the files that
// went away, whose records go only when pruned.

#include "db/board_rows.hpp"
#include "site/board_site.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace board {

struct ImportReport {
    size_t added = 0;
    size_t updated = 0;
    size_t unchanged = 0;
    std::vector<std::string> long_names;       // not 8.3: skipped, not cut
    std::vector<std::string> too_large;        // over the record's 32 bits
    std::vector<std::string> refused;          // why a file would not be sent: skipped
    std::vector<FileRow> gone;                 // records whose files are no longer there
    bool pruned = false;                       // and were removed
    std::vector<std::string> listed_absent;    // FILES.BBS entries without a file
    std::vector<std::string> cut_descriptions; // added with a description cut to fit
    std::vector<std::string> unread_archives;  // added without looking to their end
    std::vector<std::string> utf8_lists;       // FILES.BBS read as UTF-8
    // Added with characters of a UTF-8 list that the board's code page does
    // not have, written as "?".
    std::vector<std::string> unmapped_descriptions;
};

// Called after each file is looked at (its archive read when it is new),
// with the files done and the files in all.
using ImportProgress = std::function<void(size_t done, size_t total)>;

// Reads the folder, then records it in one transaction. Throws BoardError
// for an unknown library, one whose folder is not there or cannot be read,
// or whose FILES.BBS is no regular file.
ImportReport import_library(BoardSite& site, int32_t lib_id, bool prune,
                            const ImportProgress& progress);

} // namespace board
