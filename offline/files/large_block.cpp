/*
 * Hands out raw blocks, aligned to 2 MB from that size up; free takes back both kinds.
 */
#include "files/large_block.hpp"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace offline {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
} // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    const bool large = bytes >= kHugePage;
    // aligned_alloc wants a multiple of the alignment: 3 MB become 4, exactly 2 MB stay.
    const std::size_t rounded = large ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
    void* block = large ? std::aligned_alloc(kHugePage, rounded) : std::malloc(bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    if (large) {
        // Only a hint; the block works without it.
        madvise(block, rounded, MADV_HUGEPAGE);
    }
#endif
    return block;
}

void FreeLargeBlock(void* block) {
    std::free(block);
}

} // namespace offline
