#pragma once
// Hands a file to a caller: copies it from its library's folder into the
// caller's downloads folder and charges the account, in the steps of the
// downloads journal (db/download_journal.hpp), so that a file is in the
// caller's folder if and only if it is charged and recorded.

#include "caller/board_reports.hpp"
#include "disk/folder.hpp"
#include "site/board_site.hpp"

#include <cstdint>

namespace board {

class DownloadDesk {
  public:
    explicit DownloadDesk(BoardSite& site) : site_(site) {}

    // A file the plug-in took for download (service 291); `tagged` in a
    // tagged run, whose status the journal keeps with the charge. A file the
    // board does not send (missing, outside its drives, not the size of its
    // record) is recorded uncharged. Throws BoardError when the books cannot
    // be written; what was begun is then settled at the next start.
    DownloadOutcome hand_over(int64_t caller_id, const Folder& home, int32_t file_id, bool tagged);

  private:
    // The copy in the journal's steps: pending, copied, charged, named, done.
    void copy_and_charge(DownloadOutcome& outcome, const JournalEntry& entry, int source,
                         const Folder& downloads);

    BoardSite& site_;
};

} // namespace board
