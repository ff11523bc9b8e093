/*
 * Copies a library file into a folder on a thread, which gives the copy its name only after the
 * bytes are in, keeps a failure for finish() and sets done_ last.
 */
#include "line/transfer_copy.hpp"

#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "errors/board_error.hpp"

#include <string>
#include <system_error>
#include <utility>

namespace board {

TransferCopy::TransferCopy(std::filesystem::path folder, std::string leaf, LibraryFile source) {
    try {
        thread_ = std::jthread([this, folder = std::move(folder), leaf = std::move(leaf),
                                source = std::move(source)](std::stop_token stop) {
            try {
                Folder outbox = Folder::open(folder);
                NewFile copy(outbox, leaf);
                copy.copy_from(source.fd.get(), source.size, stop);
                copy.take_name();
            } catch (...) {
                // An exception that left the thread's function would end the whole program, so it
                // is kept for the caller's thread.
                failure_ = std::current_exception();
            }
            // Pairs with the acquire in done(): whoever sees true also sees failure_ as written,
            // so finish() needs no lock.
            done_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        // Out of threads (a unit's TasksMax, say): this download fails alone.
        throw BoardError(std::string("the board cannot start the copy of the file to send: ") +
                         e.what());
    }
}

void TransferCopy::finish() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

} // namespace board
