#include "session/download_desk.hpp"

#include <system_error>

namespace board {
namespace {

// The file on disk: a name with a drive names its own place, a plain name
// lies in its library's folder.
std::optional<std::filesystem::path> source_of(const BoardPaths& paths, const FileRow& file,
                                               const LibraryRow& library, const std::string& base) {
    if (file.name.find_first_of("\\:") != std::string::npos) {
        return paths.on_disk(file.name);
    }
    auto folder = paths.on_disk(library.path);
    if (!folder) {
        return std::nullopt;
    }
    return *folder / base;
}

} // namespace

std::filesystem::path download_folder(const CallerRow& caller) {
    return std::filesystem::path(caller.folder) / "downloads";
}

DownloadOutcome DownloadDesk::hand_over(const CallerRow& caller, int32_t file_id) {
    auto file = site_.board().file(file_id);
    if (!file) {
        return {false, "The board has no file " + std::to_string(file_id) + " to send."};
    }
    auto library = site_.board().library(file->lib_id);
    auto base = dos_base_name(file->name);
    std::optional<std::filesystem::path> source;
    if (library && base) {
        source = source_of(site_.paths(), *file, *library, *base);
    }
    DownloadRecord record{caller.id, *file, site_.clock().now(), false};
    std::string message;
    std::error_code error;
    if (source && std::filesystem::is_regular_file(*source, error)) {
        std::filesystem::path target = download_folder(caller);
        std::filesystem::create_directories(target, error);
        target /= *base;
        record.copied = !error && std::filesystem::copy_file(
                                      *source, target,
                                      std::filesystem::copy_options::overwrite_existing, error);
        message = record.copied ? "Sent " + *base + " (" + std::to_string(file->size) +
                                      " bytes) to " + target.string() + "."
                                : "Could not copy " + *base + ": " + error.message() + ".";
    } else {
        message = "The file " + (base ? *base : file->name) +
                  " is missing from its library's folder; nothing was sent or charged.";
    }
    site_.callers().record_download(record);
    return {record.copied, message};
}

} // namespace board
