/*
 * Replaces the plain, array, sized and nothrow forms of global operator new and delete. Allocation
 * runs through counted() and release through uncounted(), which raise and lower the one total that
 * heap_in_use() returns.
 */
#include "heap_count.hpp"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

size_t live = 0;

void* counted(std::size_t n) noexcept {
    // malloc(0) may return null, which operator new would take for a failure and throw, so a
    // request for 0 bytes asks for 1.
    void* p = std::malloc(n ? n : 1);
    if (p) {
        // The block's usable size, not n, is added, because uncounted() can read that same figure
        // back from the pointer alone.
        live += malloc_usable_size(p);
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (p) {
        // The size must be read before the block is freed.
        live -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

namespace board::bench {

size_t heap_in_use() {
    return live;
}

} // namespace board::bench

void* operator new(std::size_t n) {
    if (void* p = counted(n)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t n) {
    return operator new(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}

void operator delete(void* p) noexcept {
    uncounted(p);
}

void operator delete[](void* p) noexcept {
    uncounted(p);
}

void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}
