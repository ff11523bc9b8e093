#pragma once
// Transfers by ZMODEM for one caller on a line: the board runs lrzsz's sz to
// send the results file and downloads, and rz to receive the tag file, one
// transfer at a time, its bytes relayed by the board's loop through the
// caller's link in binary. Each transfer runs in a folder of its
// own under the board's "transfers/": a file goes out as a copy the board
// made there under the name it chose, an upload lands there in quarantine.
// A download is a journal entry, pending while sz runs, charged only once sz
// has sent it whole and undone otherwise; an upload replaces the caller's
// tag file only once it is read whole.

#include "db/download_journal.hpp"
#include "line/line_link.hpp"
#include "line/protocol_run.hpp"
#include "line/transfer_settings.hpp"
#include "session/courier.hpp"
#include "session/download_desk.hpp"
#include "site/board_site.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace board {

class Dialogue;
class LineScreen;

// Where the transfers of every line run: the board's "transfers/" folder.
std::filesystem::path transfers_folder(const BoardPaths& paths);

class LineCourier : public Courier {
  public:
    LineCourier(BoardSite& site, const TransferSettings& settings, Dialogue& dialogue,
                LineScreen& screen, LineLink& link);
    ~LineCourier() override;
    LineCourier(const LineCourier&) = delete;
    LineCourier& operator=(const LineCourier&) = delete;

    void send_results(const Folder& home) override;
    void send_tag_file(const Folder& home) override;
    void send_download(int64_t caller_id, int32_t file_id, bool tagged) override;
    void receive_tag_file(const CallerRow& caller) override;
    bool busy() const override { return run_ || !jobs_.empty(); }
    std::vector<DownloadOutcome> delivered() override;
    void abort() override;

    // The loop's part: starts the next transfer once the caller has read
    // what was said, and ends one whose program has ended or whose time is
    // up. `room`: the connection takes more of the program's output now.
    void pump(SteadyTime now, bool room);
    // The transfer in progress, for the loop's poll.
    ProtocolRun* running() { return run_.get(); }
    // What the caller's side sent during a transfer.
    void caller_sent(std::string_view bytes);
    // True once after a transfer ended: what the caller's side sends next
    // may begin with the protocol's last word.
    bool take_ended() { return std::exchange(ended_, false); }

  private:
    struct Job {
        enum class Kind { results, download, upload } kind;
        std::filesystem::path folder;    // results: the copies' folder
        std::vector<std::string> leaves; // results: the files in it, one batch
        int64_t caller_id = 0;           // download
        int32_t file_id = 0;             // download
        bool tagged = false;             // download
        std::string caller_folder;       // upload: the caller's folder as stored
    };

    // Copies of those of the caller's files that are there now, sent in one
    // batch.
    void send_copies(const Folder& home, const std::vector<std::string>& leaves);
    void start(Job job, SteadyTime now);
    void start_download(SteadyTime now);
    void start_upload(SteadyTime now);
    void run_program(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, SteadyTime now);
    // The transfer ended: its outcome recorded and told. `why` is empty
    // when it succeeded.
    void settle(const std::string& why);
    void settle_download(const std::string& why);
    void settle_upload(const std::string& why);
    // A folder of its own for one transfer.
    std::filesystem::path new_transfer_folder() const;
    void remove_folder(const std::filesystem::path& folder);

    BoardSite& site_;
    const TransferSettings& settings_;
    Dialogue& dialogue_;
    LineScreen& screen_;
    LineLink& link_;
    DownloadDesk desk_;
    std::deque<Job> jobs_;
    std::optional<Job> job_;       // the one running
    std::filesystem::path folder_; // its folder
    std::unique_ptr<ProtocolRun> run_;
    DownloadOutcome download_;          // the download running
    std::optional<JournalEntry> entry_; // its journal entry, pending
    std::vector<DownloadOutcome> delivered_;
    bool ended_ = false;
};

} // namespace board
