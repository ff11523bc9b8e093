#pragma once
// A caller's folder and the files the board reads from it and writes into
// it: the results file, the tag file and the downloads folder. The caller may
// plant anything there, so each is opened in the folder, never through a
// link, and read only as a regular file of bounded size.

#include "disk/folder.hpp"
#include "site/board_paths.hpp"

#include <cstddef>
#include <files/tag_file.hpp>
#include <optional>
#include <span>
#include <string>

namespace board {

// The most the board reads of a caller's tag file (a million pairs fit) and
// of a results file.
inline constexpr size_t tag_file_limit = 16u << 20;
inline constexpr size_t results_file_limit = 256u << 20;

inline constexpr const char* results_file_leaf = "KEYWORD.KQR";
inline constexpr const char* downloads_leaf = "downloads";

// The caller's folder as the database keeps it, never through a link in its
// place. One under the board's folder is made again when it is missing; one
// elsewhere is not, so that a board moved away never writes where it stood.
// Throws DiskError.
Folder open_caller_folder(const BoardPaths& paths, const std::string& stored_folder);

// The caller's tag file; nothing when there is none. Throws DiskError naming
// what stands in its place, or why it cannot be read.
std::optional<offline::TagFile> read_tag_file(const Folder& home);
// Replaces the caller's tag file with the whole new one.
void write_tag_file(const Folder& home, int32_t flags, std::span<const offline::TagPair> pairs);

} // namespace board
