/*
 * Global operator new and delete keep a live total and its peak in shared atomics, which
 * PeakHeapBytesOf reads around a callback.
 */
#include "heap_accounting.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void Count(void* p) {
    const std::size_t live = g_liveBytes += malloc_usable_size(p);
    std::size_t peak = g_peakBytes;
    // A failed exchange reloads peak, so a higher one from another thread ends the loop.
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
}

}  // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    Count(p);
    return p;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    g_liveBytes -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace zorvell {

std::size_t PeakHeapBytesOf(const std::function<void()>& work) {
    const std::size_t before = g_liveBytes;
    // Drops earlier peaks: 100 bytes live before and 160 at most during work give 60.
    g_peakBytes = before;
    work();
    return g_peakBytes - before;
}

}  // namespace zorvell
