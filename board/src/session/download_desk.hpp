#pragma once
// Hands a file to a caller: copies it from its library's folder into the
// caller's download folder, records the download and charges the account.

#include "caller/board_reports.hpp"
#include "db/caller_rows.hpp"
#include "site/board_site.hpp"

#include <cstdint>
#include <filesystem>

namespace board {

class DownloadDesk {
  public:
    explicit DownloadDesk(BoardSite& site) : site_(site) {}

    // A file the plug-in took for download (service 291). A file that is not
    // in its library's folder is recorded as not copied and not charged.
    DownloadOutcome hand_over(const CallerRow& caller, int32_t file_id);

  private:
    BoardSite& site_;
};

// Where a caller's downloads go.
std::filesystem::path download_folder(const CallerRow& caller);

} // namespace board
