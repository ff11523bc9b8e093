#pragma once
// How files travel between the board and a caller on a line: the results
// file and downloads go out, the tag file comes back. A transfer runs while
// the board's loop serves the other lines; the caller's call waits until it
// has ended.

#include "caller/board_reports.hpp"
#include "db/caller_rows.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace board {

class Courier {
  public:
    virtual ~Courier() = default;

    // The caller's results file, free of charge.
    virtual void send_results(const std::filesystem::path& results_file) = 0;
    // A file the plug-in took for download (service 291), charged only once
    // it has arrived whole.
    virtual void send_download(const CallerRow& caller, int32_t file_id) = 0;
    // The caller's upload, which replaces `tag_file` only once read whole.
    virtual void receive_tag_file(const std::filesystem::path& tag_file) = 0;

    // True while a transfer runs or waits to run.
    virtual bool busy() const = 0;
    // How each download sent since the last look ended, in order.
    virtual std::vector<DownloadOutcome> delivered() = 0;
    // The line dropped: a running transfer stops and nothing of it is
    // charged.
    virtual void abort() = 0;
};

} // namespace board
