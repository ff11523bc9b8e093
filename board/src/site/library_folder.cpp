/*
 * Passes the library's stored path to BoardPaths::on_disk and returns its answer unchanged.
 */
#include "site/library_folder.hpp"

namespace board {

std::optional<std::filesystem::path> library_folder(const BoardPaths& paths,
                                                    const LibraryRow& library) {
    return paths.on_disk(library.path);
}

} // namespace board
