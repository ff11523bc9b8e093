#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>

namespace offline {

struct FreeBlock {
    void operator()(char* block) const;
};
using ByteBlock = std::unique_ptr<char[], FreeBlock>;

// A whole file in one block, so that its lines and texts can be read where they lie.
struct FileBytes {
    ByteBlock data;
    std::size_t size = 0;
    // Reading failed right after these bytes.
    bool failed = false;

    std::string_view View() const { return {data.get(), size}; }
};

// The most that one read of a results file or a tag file asks for.
inline constexpr std::size_t kReadSize = 65536;

// One read of at most room bytes from what the stream has ready, straight from its buffer so that
// every byte before a failing read is kept; 0 at the end. Throws as a file buffer does when the
// read fails.
std::size_t ReadAvailable(std::streambuf& source, char* into, std::size_t room);

} // namespace offline
