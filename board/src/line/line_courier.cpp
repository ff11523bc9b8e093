#include "line/line_courier.hpp"

#include "caller/dialogue.hpp"
#include "errors/board_error.hpp"
#include "line/line_screen.hpp"
#include "line/tag_upload.hpp"

#include <cstdlib>
#include <files/tag_file.hpp>
#include <system_error>
#include <utility>

namespace board {
namespace {

// Protocol overhead on top of the file itself: escapes, headers, retries.
size_t upload_byte_limit(size_t file_limit) {
    return 2 * file_limit + 65536;
}

} // namespace

LineCourier::LineCourier(BoardSite& site, const TransferSettings& settings, Dialogue& dialogue,
                         LineScreen& screen, TelnetChannel& channel)
    : site_(site), settings_(settings), dialogue_(dialogue), screen_(screen), channel_(channel) {}

LineCourier::~LineCourier() {
    abort();
}

void LineCourier::send_results(const std::filesystem::path& results_file) {
    jobs_.push_back({Job::Kind::results, results_file});
}

void LineCourier::send_download(const CallerRow& caller, int32_t file_id) {
    jobs_.push_back({Job::Kind::download, {}, caller.id, file_id});
}

void LineCourier::receive_tag_file(const std::filesystem::path& tag_file) {
    jobs_.push_back({Job::Kind::upload, tag_file});
}

std::vector<DownloadOutcome> LineCourier::delivered() {
    return std::exchange(delivered_, {});
}

void LineCourier::abort() {
    if (run_) {
        run_->stop();
        settle("the line dropped");
    }
    // Downloads the plug-in took that never started are recorded as not
    // sent, as a file missing from its library would be.
    for (const Job& job : std::exchange(jobs_, {})) {
        if (job.kind == Job::Kind::download) {
            if (auto file = site_.board().file(job.file_id)) {
                site_.callers().record_download({job.caller_id, *file, site_.clock().now(), false});
            }
        }
    }
}

void LineCourier::caller_sent(std::string_view bytes) {
    if (!run_) {
        return;
    }
    run_->feed(bytes);
    if (job_->kind == Job::Kind::upload &&
        run_->bytes_fed() > upload_byte_limit(settings_.tag_file_limit)) {
        run_->stop();
        settle("it is larger than " + std::to_string(settings_.tag_file_limit) + " bytes");
    }
}

void LineCourier::pump(SteadyTime now, bool room) {
    if (!run_ && !jobs_.empty() && !screen_.holding()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        start(std::move(job), now);
    }
    if (!run_) {
        return;
    }
    run_->write_waiting();
    if (room) {
        std::string output = run_->read_output();
        if (!output.empty()) {
            channel_.send(output);
        }
    }
    if (run_->over()) {
        settle(run_->succeeded() ? "" : "the transfer was broken off");
    } else if (now >= run_->deadline()) {
        run_->stop();
        settle("the time for the transfer ran out");
    }
}

void LineCourier::start(Job job, SteadyTime now) {
    job_ = std::move(job);
    try {
        switch (job_->kind) {
        case Job::Kind::results:
            dialogue_.sending(job_->file.filename().string());
            run_program(settings_.send_program, {"-b", "-q", "--", job_->file.filename().string()},
                        job_->file.parent_path(), now);
            break;
        case Job::Kind::download:
            start_download(*job_, now);
            break;
        case Job::Kind::upload:
            start_upload(*job_, now);
            break;
        }
    } catch (const BoardError& e) {
        // The program could not start: the caller is told, nothing is charged.
        settle(e.what());
    }
    if (!run_) {
        job_.reset();
    }
}

void LineCourier::start_download(const Job& job, SteadyTime now) {
    download_ = DownloadOutcome{};
    download_.file_id = job.file_id;
    download_file_ = site_.board().file(job.file_id);
    if (!download_file_) {
        delivered_.push_back(download_);
        return;
    }
    auto library = site_.board().library(download_file_->lib_id);
    auto base = dos_base_name(download_file_->name);
    std::optional<std::filesystem::path> folder;
    if (library && base) {
        folder = site_.paths().on_disk(library->path);
    }
    download_.file_name = base ? *base : download_file_->name;
    download_.size = download_file_->size;
    download_.kind = DownloadOutcome::Kind::missing;
    std::error_code error;
    if (!folder || !std::filesystem::is_regular_file(*folder / *base, error)) {
        site_.callers().record_download(
            {job.caller_id, *download_file_, site_.clock().now(), false});
        delivered_.push_back(download_);
        return;
    }
    dialogue_.sending(*base);
    run_program(settings_.send_program, {"-b", "-q", "--", *base}, *folder, now);
}

void LineCourier::start_upload(const Job&, SteadyTime now) {
    std::filesystem::path root = site_.paths().root / "quarantine";
    std::error_code error;
    std::filesystem::create_directories(root, error);
    std::string pattern = (root / "upload-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        throw BoardError("the board cannot take an upload now");
    }
    quarantine_ = pattern;
    dialogue_.receiving_tag_file();
    // Restricted: rz takes no folders in the names it is sent.
    run_program(settings_.receive_program, {"-b", "-q", "-R"}, quarantine_, now);
}

void LineCourier::run_program(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder, SteadyTime now) {
    // What was said reaches the caller before the transfer starts.
    screen_.show_all();
    channel_.send(screen_.take_shown());
    channel_.binary(true);
    run_ = std::make_unique<ProtocolRun>(program, arguments, folder, now + settings_.time_limit);
}

void LineCourier::settle(const std::string& why) {
    bool ran = run_ != nullptr;
    run_.reset();
    if (ran) {
        channel_.binary(false);
    }
    if (!job_) {
        return;
    }
    Job job = std::move(*job_);
    job_.reset();
    switch (job.kind) {
    case Job::Kind::results:
        if (why.empty()) {
            dialogue_.sent(job.file.filename().string());
        } else {
            dialogue_.transfer_failed(job.file.filename().string(), why);
        }
        break;
    case Job::Kind::download:
        if (download_file_) {
            bool sent = why.empty();
            site_.callers().record_download(
                {job.caller_id, *download_file_, site_.clock().now(), sent});
            download_.kind =
                sent ? DownloadOutcome::Kind::sent : DownloadOutcome::Kind::not_delivered;
            download_.error = why;
            delivered_.push_back(download_);
        }
        break;
    case Job::Kind::upload:
        settle_upload(job.file, why);
        break;
    }
}

void LineCourier::settle_upload(const std::filesystem::path& tag_file, const std::string& why) {
    if (!why.empty()) {
        dialogue_.upload_refused(why);
        remove_quarantine();
        return;
    }
    auto checked = check_tag_upload(quarantine_, settings_.tag_file_limit);
    remove_quarantine();
    if (const auto* refusal = std::get_if<std::string>(&checked)) {
        dialogue_.upload_refused(*refusal);
        return;
    }
    const CheckedTagFile& tags = std::get<CheckedTagFile>(checked);
    std::error_code error;
    std::filesystem::create_directories(tag_file.parent_path(), error);
    // The board writes its own copy of what it read, never the caller's bytes.
    if (auto failure = offline::SaveTagFile(tag_file, tags.flags, tags.pairs)) {
        dialogue_.upload_refused("the board could not keep it (" + *failure + ")");
        return;
    }
    dialogue_.tag_file_received(tags.pairs.size());
}

void LineCourier::remove_quarantine() {
    std::error_code error;
    if (!quarantine_.empty()) {
        std::filesystem::remove_all(quarantine_, error);
        quarantine_.clear();
    }
}

} // namespace board
