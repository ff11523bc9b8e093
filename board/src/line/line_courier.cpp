#include "line/line_courier.hpp"

#include "caller/dialogue.hpp"
#include "disk/caller_file.hpp"
#include "disk/disk_error.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "errors/board_error.hpp"
#include "line/line_screen.hpp"
#include "line/tag_upload.hpp"
#include "site/caller_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <files/results_file.hpp>
#include <system_error>
#include <utility>

namespace board {
namespace {

// Protocol overhead on top of the file itself: escapes, headers, retries.
size_t upload_byte_limit(size_t file_limit) {
    // ZMODEM can turn one byte into two by escaping it, hence the factor: a file limit of 1000
    // bytes lets 67536 bytes through.
    return 2 * file_limit + 65536;
}

// ZMODEM's cancel, and backspaces that rub it out on a terminal.
const std::string zmodem_cancel = std::string(8, '\x18') + std::string(8, '\b');
// The caller's side has stopped sending once it is quiet this long.
constexpr auto quiet_spell = std::chrono::seconds(2);
// The line's journal writes wait this long for another program's lock, and
// are tried again this much later, so that the other lines go on meanwhile.
constexpr auto short_lock_wait = std::chrono::milliseconds(100);
constexpr auto retry_time = std::chrono::seconds(1);
// After a transfer the caller's program takes a moment to leave its transfer
// mode; words sent meanwhile may be taken for the protocol's and lost.
constexpr auto after_transfer = std::chrono::milliseconds(100);

} // namespace

std::filesystem::path transfers_folder(const BoardPaths& paths) {
    return paths.root / "transfers";
}

LineCourier::LineCourier(BoardSite& site, const TransferSettings& settings, Dialogue& dialogue,
                         LineScreen& screen, LineLink& link)
    : site_(site), settings_(settings), dialogue_(dialogue), screen_(screen), link_(link),
      desk_(site) {}

LineCourier::~LineCourier() {
    try {
        abort();
    } catch (const BoardError&) {
        // The line is gone and the board with it; the tag status stays.
    }
    record_refusals();
}

std::filesystem::path LineCourier::new_transfer_folder() const {
    // Never through a link in the place of transfers/.
    std::filesystem::path root = Folder::open(site_.paths().root)
                                     .inside(transfers_folder(site_.paths()).filename(), true)
                                     .path();
    std::string pattern = (root / "line-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw BoardError("the board has no room for a transfer in " + root.string());
    }
    return pattern;
}

// An empty path means that no folder was made. Errors are dropped, since this also runs in the
// destructor and in a catch block.
void LineCourier::remove_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::remove_all(folder, error);
    }
}

void LineCourier::send_results(const Folder& home) {
    if (!home.entry(results_file_leaf)) {
        dialogue_.no_results_file();
        return;
    }
    send_copies(home, {results_file_leaf, std::string(offline::kTagFileLeaf)});
}

void LineCourier::send_tag_file(const Folder& home) {
    send_copies(home, {std::string(offline::kTagFileLeaf)});
}

void LineCourier::send_copies(const Folder& home, const std::vector<std::string>& leaves) {
    // Copies of the files as they are now: the caller's folder is the
    // caller's, the transfer's folder the board's.
    std::filesystem::path folder;
    std::vector<std::string> copied;
    try {
        folder = new_transfer_folder();
        Folder outbox = Folder::open(folder);
        for (const std::string& leaf : leaves) {
            size_t limit = leaf == results_file_leaf ? results_file_limit : tag_file_limit;
            if (std::optional<std::string> bytes = read_caller_file(home, leaf, limit)) {
                write_whole_file(outbox, leaf, *bytes);
                copied.push_back(leaf);
            }
        }
    } catch (const BoardError& e) {
        remove_folder(folder);
        dialogue_.transfer_failed(leaves, e.what());
        return;
    }
    if (copied.empty()) {
        remove_folder(folder);
        return;
    }
    jobs_.push_back({Job::Kind::results, folder, std::move(copied), 0, 0, false, {}, {}, {}});
}

void LineCourier::send_download(int64_t caller_id, int32_t file_id, bool tagged) {
    jobs_.push_back({Job::Kind::download, {}, {}, caller_id, file_id, tagged, {}, {}, {}});
}

void LineCourier::receive_tag_file(const CallerRow& caller) {
    jobs_.push_back({Job::Kind::upload, {}, {}, caller.id, 0, false, caller.folder, {}, {}});
}

std::vector<DownloadOutcome> LineCourier::delivered() {
    return std::exchange(delivered_, {});
}

void LineCourier::abort() {
    if (transfer_) {
        transfer_->copying.reset();
        if (transfer_->run) {
            transfer_->run->stop();
        }
        settle("the line dropped");
    }
    for (Job& job : std::exchange(jobs_, {})) {
        if (job.kind == Job::Kind::download) {
            refused_.push_back(std::move(job));
        }
        remove_folder(job.folder);
    }
}

// Downloads the plug-in took that never started are recorded as not sent,
// as a file the board would not send is; by the loop, whose connection to
// the board the courier's is, though a call may end in its room. While the
// database is locked or full they wait for the next round.
void LineCourier::record_refusals() {
    try {
        ShorterLockWait wait(site_.database(), short_lock_wait);
        while (!refused_.empty()) {
            const Job& job = refused_.front();
            if (auto file = site_.board().file(job.file_id)) {
                site_.journal().refuse(job.caller_id, *file, site_.clock().now());
            }
            refused_.erase(refused_.begin());
        }
    } catch (const BoardError&) {
        // Each is only the record of a file not sent.
    }
}

bool LineCourier::caller_sent(std::string_view bytes, SteadyTime now) {
    ProtocolRun* run = running();
    if (!run) {
        if (now >= draining_until_) {
            return false;
        }
        // Its end, the caller's cancel or "over and out", ends the drain.
        bool over = ends_stream(bytes) || bytes.find("OO") != std::string_view::npos;
        draining_until_ = over ? now : now + quiet_spell;
        return true;
    }
    transfer_->heard = now;
    transfer_->caller_cancelled = transfer_->caller_cancelled || ends_stream(bytes);
    if (transfer_->asks && transfer_->asks->asks_past_end(bytes)) {
        stop("your side asked for the file from past its end");
        return true;
    }
    run->feed(bytes);
    if (transfer_->job.kind == Job::Kind::upload &&
        run->bytes_fed() > upload_byte_limit(tag_file_limit)) {
        stop("it is larger than " + std::to_string(tag_file_limit) + " bytes");
    }
    return true;
}

bool LineCourier::ends_stream(std::string_view bytes) {
    for (char c : bytes) {
        cans_in_a_row_ = c == '\x18' ? cans_in_a_row_ + 1 : 0;
        if (cans_in_a_row_ >= 5) {
            return true;
        }
    }
    return false;
}

void LineCourier::pump(SteadyTime now, bool room) {
    record_refusals();
    if (transfer_ && transfer_->copying && transfer_->copying->done()) {
        copied(now);
    }
    if (!transfer_ && !jobs_.empty() && !screen_.holding() && now >= jobs_.front().try_again_at) {
        Job job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        if (jobs_.empty()) {
            jobs_ = {};
        }
        start(std::move(job), now);
    }
    ProtocolRun* run = running();
    if (!run) {
        return;
    }
    run->write_waiting();
    if (room) {
        std::string output = run->read_output();
        if (!output.empty()) {
            relay(output);
        }
    }
    if (transfer_->entry && !transfer_->recorded_sent && data_out()) {
        record_sent(now);
    }
    if (run->over()) {
        settle(run->succeeded() ? "" : "the transfer was broken off");
    } else if (now >= run->deadline()) {
        stop("the time for the transfer ran out");
    } else if (run->bytes_fed() == 0 && now - transfer_->started >= settings_.start_limit) {
        auto seconds = settings_.start_limit.count();
        stop("your side did not start the transfer within " + std::to_string(seconds) +
             (seconds == 1 ? " second" : " seconds"));
    }
}

void LineCourier::stop(const std::string& why) {
    transfer_->run->stop();
    link_.send(zmodem_cancel);
    settle(why);
}

void LineCourier::relay(const std::string& output) {
    std::optional<size_t> end;
    if (transfer_->watch && !transfer_->data_end) {
        end = transfer_->watch->end_of_data(output);
    }
    if (!end) {
        link_.send(output);
        return;
    }
    std::string_view bytes(output);
    if (*end > 0) {
        link_.send(bytes.substr(0, *end));
    }
    transfer_->data_end = link_.tally().queued;
    link_.send(bytes.substr(*end));
}

void LineCourier::record_sent(SteadyTime now) {
    if (now < transfer_->retry_at) {
        return;
    }
    try {
        ShorterLockWait wait(site_.database(), short_lock_wait);
        site_.journal().mark_sent(*transfer_->entry);
        transfer_->recorded_sent = true;
    } catch (const BoardError&) {
        // Another program's lock, or a disk with no room for the journal.
        transfer_->retry_at = now + retry_time;
    }
}

void LineCourier::start(Job job, SteadyTime now) {
    transfer_ = std::make_unique<Transfer>(std::move(job), now);
    cans_in_a_row_ = 0;
    const Job& started = transfer_->job;
    try {
        switch (started.kind) {
        case Job::Kind::results: {
            dialogue_.sending(started.leaves);
            std::vector<std::string> arguments = {"-b", "-q", "--"};
            arguments.insert(arguments.end(), started.leaves.begin(), started.leaves.end());
            run_program(settings_.send_program, arguments, now);
            break;
        }
        case Job::Kind::download:
            start_download(now);
            break;
        case Job::Kind::upload:
            start_upload(now);
            break;
        }
    } catch (const BoardError& e) {
        // Nothing left the board: the caller is told, nothing is charged.
        settle(e.what());
    }
}

void LineCourier::start_download(SteadyTime now) {
    Transfer& t = *transfer_;
    std::optional<Handout> handout;
    try {
        // The loop waits for no lock: while another program holds one, the
        // download is tried again a moment later, up to the board's wait.
        ShorterLockWait wait(site_.database(), short_lock_wait);
        handout = desk_.take_out(t.job.caller_id, t.job.file_id, t.download);
        if (handout) {
            t.folder = new_transfer_folder();
            t.entry = site_.journal().begin(t.job.caller_id, handout->file, site_.clock().now(),
                                            handout->base, t.job.tagged);
        }
    } catch (const BoardError& e) {
        bool locked = dynamic_cast<const DatabaseLocked*>(&e) != nullptr;
        if (locked && !t.job.locked_since) {
            t.job.locked_since = now;
        }
        if (locked && now - *t.job.locked_since < site_.database().lock_wait()) {
            remove_folder(t.folder);
            t.job.try_again_at = now + short_lock_wait;
            jobs_.insert(jobs_.begin(), std::move(t.job));
            transfer_.reset();
            return;
        }
        // Not sent, since it could not be recorded: a tagged file stays so.
        t.download.kind = locked ? DownloadOutcome::Kind::busy : DownloadOutcome::Kind::unrecorded;
        t.download.error = e.what();
        t.download.sysop_note =
            "file " + std::to_string(t.job.file_id) + " was not sent: " + e.what();
        handout.reset();
    }
    if (!handout) {
        settle("");
        return;
    }
    t.sending = handout->base;
    t.copying = std::make_unique<TransferCopy>(t.folder, handout->base, std::move(handout->source));
}

void LineCourier::copied(SteadyTime now) {
    std::unique_ptr<TransferCopy> copy = std::move(transfer_->copying);
    std::error_code error;
    try {
        copy->finish();
    } catch (const BoardError& e) {
        settle(e.what());
        return;
    }
    uintmax_t size = std::filesystem::file_size(transfer_->folder / transfer_->sending, error);
    if (error) {
        settle("the board cannot read its copy: " + error.message());
        return;
    }
    transfer_->watch.emplace(size);
    transfer_->asks.emplace(size);
    dialogue_.sending(transfer_->sending);
    run_program(settings_.send_program, {"-b", "-q", "--", transfer_->sending}, now);
}

void LineCourier::start_upload(SteadyTime now) {
    transfer_->folder = new_transfer_folder();
    dialogue_.receiving_tag_file();
    // Restricted: rz takes no folders in the names it is sent.
    run_program(settings_.receive_program, {"-b", "-q", "-R"}, now);
}

void LineCourier::run_program(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments, SteadyTime now) {
    // What was said reaches the caller before the transfer starts.
    screen_.show_all();
    link_.send(screen_.take_shown());
    transfer_->run = std::make_unique<ProtocolRun>(program, arguments, transfer_->folder,
                                                   now + settings_.time_limit);
    link_.binary(true);
}

void LineCourier::settle(const std::string& why) {
    if (!transfer_) {
        return;
    }
    Transfer& t = *transfer_;
    if (t.run) {
        t.run.reset();
        link_.binary(false);
        ended_ = true;
        // A transfer that failed while the caller's side was still sending
        // leaves the rest of its stream on the way: drained, not typed.
        auto now = SteadyTime::clock::now();
        if (!why.empty() && !t.caller_cancelled && now - t.heard < quiet_spell) {
            draining_until_ = now + quiet_spell;
        }
        words_wait_until_ = now + after_transfer;
    }
    switch (t.job.kind) {
    case Job::Kind::results:
        if (why.empty()) {
            dialogue_.sent(t.job.leaves);
        } else {
            dialogue_.transfer_failed(t.job.leaves, why);
        }
        break;
    case Job::Kind::download:
        settle_download(why);
        break;
    case Job::Kind::upload:
        settle_upload(why);
        break;
    }
    remove_folder(t.folder);
    transfer_.reset();
}

void LineCourier::settle_download(const std::string& why) {
    Transfer& t = *transfer_;
    if (t.entry) {
        // A side that skipped the file, or asked for it from its end,
        // has not had all of it, however sz ended.
        if (t.data_end && (why.empty() || data_out())) {
            // Delivered: the caller's side has the file's data, whatever it
            // answered after it.
            t.download.kind = DownloadOutcome::Kind::sent;
            try {
                ShorterLockWait wait(site_.database(), short_lock_wait);
                site_.journal().charge_delivered(*t.entry);
            } catch (const BoardError& e) {
                // Another program's lock, or a full disk: the file is the
                // caller's all the same.
                site_.journal().owe(*t.entry);
                t.download.sysop_note = "file " + std::to_string(t.entry->file_id) +
                                        " went out whole; its charge is written once the "
                                        "database is free: " +
                                        e.what();
            }
        } else {
            t.download.kind = DownloadOutcome::Kind::not_delivered;
            t.download.error = why.empty() ? "your side did not take all of it" : why;
            try {
                ShorterLockWait wait(site_.database(), short_lock_wait);
                site_.journal().undo(*t.entry);
            } catch (const BoardError&) {
                // Pending still: undone at the caller's next call, or at the
                // board's next start.
            }
        }
        t.entry.reset();
    }
    delivered_.push_back(t.download);
}

void LineCourier::settle_upload(const std::string& why) {
    if (!why.empty()) {
        dialogue_.upload_refused(why);
        return;
    }
    dialogue_.finishing_upload();
    auto checked = check_tag_upload(transfer_->folder, tag_file_limit);
    if (const auto* refusal = std::get_if<std::string>(&checked)) {
        dialogue_.upload_refused(*refusal);
        return;
    }
    const CheckedTagFile& tags = std::get<CheckedTagFile>(checked);
    try {
        // The board writes its own copy of what it read, never the caller's
        // bytes.
        write_tag_file(open_caller_folder(site_.paths(), transfer_->job.caller_folder), tags.flags,
                       tags.pairs);
    } catch (const DiskError& e) {
        dialogue_.upload_refused(std::string("the board could not keep it: ") + e.what());
        return;
    }
    dialogue_.tag_file_received(tags.pairs.size());
}

} // namespace board
