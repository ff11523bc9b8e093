#pragma once
// Transfers by ZMODEM for one caller on a line: the board runs lrzsz's sz to
// send the results file and downloads, and rz to receive the tag file, one
// transfer at a time, its bytes relayed by the board's loop through the
// caller's link in binary. Each transfer runs in a folder of its
// own under the board's "transfers/": a file goes out as a copy the board
// made there under the name it chose, an upload lands there in quarantine.
// A download is a journal entry, pending while its copy is made (on a thread
// of its own) and sz runs, sent once all of the
// file's data went out to the caller (what sz sent up to its ZEOF taken by
// the link's socket, telnet or SSH), and charged then, however the caller's side answers after it;
// undone when less went out. A charge that meets another program's lock on
// the database is owed in the journal and written by the server's loop; the
// file stays delivered. An
// upload replaces the caller's tag file only once it is read whole.

#include "db/download_journal.hpp"
#include "line/line_link.hpp"
#include "line/protocol_run.hpp"
#include "line/transfer_copy.hpp"
#include "line/transfer_settings.hpp"
#include "line/zmodem_watch.hpp"
#include "session/courier.hpp"
#include "session/download_desk.hpp"
#include "site/board_site.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    bool busy() const override { return transfer_ || !jobs_.empty(); }
    std::vector<DownloadOutcome> delivered() override;
    void abort() override;

    // The loop's part: starts the next transfer once the caller has read
    // what was said, and ends one whose program has ended or whose time is
    // up, or whose other side never started. `room`: the connection takes
    // more of the program's output now.
    void pump(SteadyTime now, bool room);
    // The transfer in progress, for the loop's poll.
    ProtocolRun* running() { return transfer_ ? transfer_->run.get() : nullptr; }
    const ProtocolRun* running() const { return transfer_ ? transfer_->run.get() : nullptr; }
    // What the caller's side sent: true when it was the transfer's, for the
    // program while one runs, or the rest of the stream of one the board
    // stopped, drained until the caller's side falls quiet.
    bool caller_sent(std::string_view bytes, SteadyTime now);
    // Until then the board's words wait: a transfer has just ended.
    SteadyTime words_wait_until() const { return words_wait_until_; }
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
        // download: since when its start has met another program's lock, and
        // when it is tried again
        std::optional<SteadyTime> locked_since;
        SteadyTime try_again_at{};
    };
    struct Transfer {
        explicit Transfer(Job j, SteadyTime now)
            : job(std::move(j)), folder(job.folder), started(now) {}
        Job job;
        std::filesystem::path folder;          // its folder
        std::unique_ptr<TransferCopy> copying; // a download's copy, while it is made
        std::string sending;                   // its name
        std::unique_ptr<ProtocolRun> run;
        DownloadOutcome download;             // a download
        std::optional<JournalEntry> entry;    // its journal entry, pending
        std::optional<ZmodemSendWatch> watch; // a download's: where its data is over
        std::optional<ZmodemAskWatch> asks;   // and what the caller's side asks of sz
        std::optional<uint64_t> data_end;     // there, in what the link queued
        bool recorded_sent = false;
        SteadyTime started;
        SteadyTime heard{}; // the caller's side's last bytes
        bool caller_cancelled = false;
        SteadyTime retry_at{}; // of record_sent
    };

    // Copies of those of the caller's files that are there now, sent in one
    // batch.
    void send_copies(const Folder& home, const std::vector<std::string>& leaves);
    void start(Job job, SteadyTime now);
    // A download is copied into its folder beside the loop, then sent.
    void start_download(SteadyTime now);
    void copied(SteadyTime now);
    void start_upload(SteadyTime now);
    void run_program(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, SteadyTime now);
    // The board stops the transfer: the caller's side is told by ZMODEM's
    // cancel, and what it still sends is drained.
    void stop(const std::string& why);
    // The program's output to the caller; the place where a download's data
    // is over marked.
    void relay(const std::string& output);
    // All of the download's data went out to the caller.
    bool data_out() const {
        return transfer_->data_end && link_.tally().written >= *transfer_->data_end;
    }
    // The journal's writes that may meet another program's lock: tried
    // with a short wait, so that the other lines go on, and again later.
    void record_sent(SteadyTime now);
    // True once the caller's bytes hold ZMODEM's cancel, five CANs in a row.
    bool ends_stream(std::string_view bytes);
    void charge_owed(SteadyTime now);
    void record_refusals();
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
    // Vectors, not deques: a line has a few jobs at most, and an empty deque
    // holds more than half a kilobyte on every line.
    std::vector<Job> jobs_;
    std::vector<Job> refused_; // downloads never started, to be recorded so
    // The one running, made when it starts: a line at the menu holds none.
    std::unique_ptr<Transfer> transfer_;
    size_t cans_in_a_row_ = 0;
    SteadyTime draining_until_{};
    SteadyTime words_wait_until_{};
    std::vector<DownloadOutcome> delivered_;
    bool ended_ = false;
};

} // namespace board
