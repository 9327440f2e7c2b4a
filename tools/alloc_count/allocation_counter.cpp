/*
 * Counts heap allocations by replacing the global new and delete operators. Both forms of new go
 * through counted, which allocates with malloc, so each delete here must release with free.
 */
#include "tools/alloc_count/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// These replacements are a matched malloc/free pair; GCC's inliner cannot see that and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* counted(std::size_t n) {
    // Relaxed order is enough, as the count orders no other memory.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so zero bytes become one.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    return counted(n);
}
void* operator new[](std::size_t n) {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
