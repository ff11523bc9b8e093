#pragma once

#include <cstddef>

namespace offline {

// Blocks of tens of megabytes: a whole results file, the arrays of a million files. Filling such
// a block page by page costs more than reading the file, so a large block is laid out for huge
// pages and asks for them where the system has them. Throws std::bad_alloc.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block);

// For a vector that may grow to such a size.
template <typename T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U> LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(AllocateLargeBlock(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) { FreeLargeBlock(block); }

    template <typename U> bool operator==(const LargeBlockAllocator<U>&) const { return true; }
};

} // namespace offline
