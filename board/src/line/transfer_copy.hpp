#pragma once
// A download's copy into its transfer's folder, made on a thread of its own:
// the read, the write and the sync of a large file never hold the server's
// loop, which looks at done() by its clock. Let go before it is done, the
// copy stops at its next block and its part is removed.

#include "site/library_file.hpp"

#include <atomic>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

namespace board {

class TransferCopy {
  public:
    TransferCopy(std::filesystem::path folder, std::string leaf, LibraryFile source);
    ~TransferCopy() = default; // the thread is stopped and waited for
    TransferCopy(const TransferCopy&) = delete;
    TransferCopy& operator=(const TransferCopy&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Once done: throws the copy's failure (BoardError), if it failed.
    void finish();

  private:
    std::atomic<bool> done_ = false;
    std::exception_ptr failure_; // written by the thread before done_
    std::jthread thread_;        // last: it goes first, before what it writes
};

} // namespace board
