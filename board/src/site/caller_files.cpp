#include "site/caller_files.hpp"

#include "disk/caller_file.hpp"
#include "disk/disk_error.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"

#include <files/io_error.hpp>
#include <files/results_file.hpp>
#include <sstream>

namespace board {

Folder open_caller_folder(const BoardPaths& paths, const std::string& stored_folder) {
    std::filesystem::path home = paths.resolve(stored_folder);
    if (!std::filesystem::path(stored_folder).is_absolute()) {
        make_folders(home);
    }
    // The folder above is the sysop's, but may be the caller's own (a home
    // folder): the caller's folder itself is never taken through a link, which
    // would have the board write wherever the caller pointed it.
    if (!home.has_filename()) {
        home = home.parent_path();
    }
    return Folder::open(home.parent_path()).inside(home.filename().string(), false);
}

std::optional<offline::TagFile> read_tag_file(const Folder& home) {
    std::optional<std::string> bytes =
        read_caller_file(home, std::string(offline::kTagFileLeaf), tag_file_limit);
    if (!bytes) {
        return std::nullopt;
    }
    std::istringstream in(*bytes);
    offline::TagFile tags = offline::ReadTagFile(in);
    if (tags.failed) {
        throw DiskError(offline::StreamFailureText());
    }
    return tags;
}

void write_tag_file(const Folder& home, int32_t flags, std::span<const offline::TagPair> pairs) {
    std::ostringstream bytes;
    offline::WriteTagFile(bytes, flags, pairs);
    write_whole_file(home, std::string(offline::kTagFileLeaf), bytes.str(), "tag-file");
}

} // namespace board
