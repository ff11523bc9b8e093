#pragma once
// How files travel between the board and a caller on a line: the results
// file and downloads go out, the tag file comes back. A transfer runs while
// the board's loop serves the other lines; the caller's call waits until it
// has ended.

#include "caller/board_reports.hpp"
#include "db/caller_rows.hpp"
#include "disk/folder.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace board {

class Courier {
  public:
    virtual ~Courier() = default;

    // The caller's results file, free of charge, and with it in one batch
    // the caller's tag file when there is one.
    virtual void send_results(const Folder& home) = 0;
    // The caller's tag file as the board last wrote it, with every file's
    // status, free of charge.
    virtual void send_tag_file(const Folder& home) = 0;
    // A file the plug-in took for download (service 291), charged only once
    // it has arrived whole; `tagged` in a tagged run.
    virtual void send_download(int64_t caller_id, int32_t file_id, bool tagged) = 0;
    // The caller's upload, which replaces the caller's tag file only once it
    // is read whole.
    virtual void receive_tag_file(const CallerRow& caller) = 0;

    // True while a transfer runs or waits to run.
    virtual bool busy() const = 0;
    // How each download sent since the last look ended, in order.
    virtual std::vector<DownloadOutcome> delivered() = 0;
    // The line dropped: a running transfer stops and nothing of it is
    // charged.
    virtual void abort() = 0;
};

} // namespace board
