#pragma once
// Transfers by ZMODEM for one caller on a line: the board runs lrzsz's sz to
// send the results file and downloads, and rz to receive the tag file, one
// transfer at a time, its bytes relayed by the board's loop through the
// connection's telnet layer in binary. A download is charged only once sz
// has sent it whole; an upload lands in a quarantine folder of its own and
// replaces the caller's tag file only once it is read whole.

#include "line/protocol_run.hpp"
#include "line/telnet_channel.hpp"
#include "line/transfer_settings.hpp"
#include "session/courier.hpp"
#include "site/board_site.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace board {

class Dialogue;
class LineScreen;

class LineCourier : public Courier {
  public:
    LineCourier(BoardSite& site, const TransferSettings& settings, Dialogue& dialogue,
                LineScreen& screen, TelnetChannel& channel);
    ~LineCourier() override;

    void send_results(const std::filesystem::path& results_file) override;
    void send_download(const CallerRow& caller, int32_t file_id) override;
    void receive_tag_file(const std::filesystem::path& tag_file) override;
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

  private:
    struct Job {
        enum class Kind { results, download, upload } kind;
        std::filesystem::path file; // results, upload: the caller's file
        int64_t caller_id = 0;      // download
        int32_t file_id = 0;        // download
    };

    void start(Job job, SteadyTime now);
    void start_download(const Job& job, SteadyTime now);
    void start_upload(const Job& job, SteadyTime now);
    void run_program(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                     SteadyTime now);
    // The transfer ended: its outcome recorded and told. `why` is empty
    // when it succeeded.
    void settle(const std::string& why);
    void settle_upload(const std::filesystem::path& tag_file, const std::string& why);
    void remove_quarantine();

    BoardSite& site_;
    const TransferSettings& settings_;
    Dialogue& dialogue_;
    LineScreen& screen_;
    TelnetChannel& channel_;
    std::deque<Job> jobs_;
    std::optional<Job> job_; // the one running
    std::unique_ptr<ProtocolRun> run_;
    DownloadOutcome download_;             // the download running
    std::optional<FileRow> download_file_; // its file, charged once sent
    std::filesystem::path quarantine_;     // the upload running: its folder
    std::vector<DownloadOutcome> delivered_;
};

} // namespace board
