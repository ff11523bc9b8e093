#include "session/download_desk.hpp"

#include <system_error>

namespace board {
namespace {

// The file on disk: its base name in its library's folder, wherever a
// directory in front of the name may point.
std::optional<std::filesystem::path> source_of(const BoardPaths& paths, const LibraryRow& library,
                                               const std::string& base) {
    auto folder = paths.on_disk(library.path);
    if (!folder) {
        return std::nullopt;
    }
    return *folder / base;
}

// Copies into a file of its own beside the target, which takes the target's
// name only once whole: a copy that fails half-way leaves no half file, and
// the copy of an earlier call stays as it was.
bool copy_whole(const std::filesystem::path& source, const std::filesystem::path& target,
                std::error_code& error) {
    std::filesystem::path part =
        target.parent_path() / ("." + target.filename().string() + ".part");
    if (std::filesystem::copy_file(source, part, std::filesystem::copy_options::overwrite_existing,
                                   error)) {
        std::filesystem::rename(part, target, error);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return false;
    }
    return true;
}

} // namespace

std::filesystem::path download_folder(const CallerRow& caller) {
    return std::filesystem::path(caller.folder) / "downloads";
}

DownloadOutcome DownloadDesk::hand_over(const CallerRow& caller, int32_t file_id) {
    DownloadOutcome outcome;
    outcome.file_id = file_id;
    auto file = site_.board().file(file_id);
    if (!file) {
        return outcome;
    }
    auto library = site_.board().library(file->lib_id);
    auto base = dos_base_name(file->name);
    std::optional<std::filesystem::path> source;
    if (library && base) {
        source = source_of(site_.paths(), *library, *base);
    }
    outcome.file_name = base ? *base : file->name;
    outcome.size = file->size;
    outcome.kind = DownloadOutcome::Kind::missing;
    DownloadRecord record{caller.id, *file, site_.clock().now(), false};
    std::error_code error;
    if (source && std::filesystem::is_regular_file(*source, error)) {
        outcome.target = download_folder(caller);
        std::filesystem::create_directories(outcome.target, error);
        outcome.target /= *base;
        record.copied = !error && copy_whole(*source, outcome.target, error);
        outcome.kind =
            record.copied ? DownloadOutcome::Kind::sent : DownloadOutcome::Kind::copy_failed;
        outcome.error = record.copied ? "" : error.message();
    }
    site_.callers().record_download(record);
    return outcome;
}

} // namespace board
