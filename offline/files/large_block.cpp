/*
 * Hands out raw memory, aligned to and rounded up to 2 MiB for requests of at least that size
 * except on Windows, plain malloc otherwise, and turns a null result into std::bad_alloc.
 */
#include "files/large_block.hpp"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace offline {

namespace {

void* Allocate(std::size_t bytes) {
#ifdef _WIN32
    // Windows gives large pages only to a program with the right to lock memory.
    return std::malloc(bytes);
#else
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const bool large = bytes >= kHugePage;
    // aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB.
    const std::size_t rounded = large ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
    void* block = large ? std::aligned_alloc(kHugePage, rounded) : std::malloc(bytes);
#if defined(MADV_HUGEPAGE)
    if (block != nullptr && large) {
        // This is only advice, so its result is ignored; the block works with ordinary pages too.
        madvise(block, rounded, MADV_HUGEPAGE);
    }
#endif
    return block;
#endif
}

} // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    void* block = Allocate(bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void FreeLargeBlock(void* block) {
    // free takes blocks of malloc and aligned_alloc alike, so no size is needed.
    std::free(block);
}

} // namespace offline
