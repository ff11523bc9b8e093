#include "line/transfer_copy.hpp"

#include "disk/folder.hpp"
#include "disk/new_file.hpp"

#include <utility>

namespace board {

TransferCopy::TransferCopy(std::filesystem::path folder, std::string leaf, LibraryFile source)
    : thread_([this, folder = std::move(folder), leaf = std::move(leaf),
               source = std::move(source)](std::stop_token stop) {
          try {
              Folder outbox = Folder::open(folder);
              NewFile copy(outbox, leaf);
              copy.copy_from(source.fd.get(), source.size, stop);
              copy.take_name();
          } catch (...) {
              failure_ = std::current_exception();
          }
          done_.store(true, std::memory_order_release);
      }) {}

void TransferCopy::finish() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

} // namespace board
