/*
 * Copies what a stream buffer has ready in one piece, and gives back the blocks that hold file
 * bytes.
 */
#include "files/file_bytes.hpp"

#include "files/large_block.hpp"

#include <algorithm>

namespace offline {

void FreeBlock::operator()(char* block) const {
    FreeLargeBlock(block);
}

std::size_t ReadAvailable(std::streambuf& source, char* into, std::size_t room) {
    std::streamsize available = source.in_avail();
    // The buffer may just be empty: sgetc() fills it without consuming a byte, and then the count
    // is asked again.
    if (available == 0 &&
        !std::char_traits<char>::eq_int_type(source.sgetc(), std::char_traits<char>::eof())) {
        available = source.in_avail();
    }
    if (available <= 0) {
        return 0;
    }
    const auto wanted = std::min(static_cast<std::size_t>(available), room);
    return static_cast<std::size_t>(source.sgetn(into, static_cast<std::streamsize>(wanted)));
}

} // namespace offline
