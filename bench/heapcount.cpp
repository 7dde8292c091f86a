// Counts the bytes the process holds on the heap, for the memory figures of
// the benchmarks: the C library's allocation functions are replaced by ones
// that count and hand on, so every allocation of the process, Qt's
// included, is seen. Linked only into the memory benchmark, never under a
// sanitizer (which replaces the same functions).
#include "heapcount.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
}

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void raisePeak(long long now)
{
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void *counted(void *pointer)
{
    if (pointer) {
        const long long size = static_cast<long long>(malloc_usable_size(pointer));
        raisePeak(liveBytes.fetch_add(size, std::memory_order_relaxed) + size);
    }
    return pointer;
}

void uncount(void *pointer)
{
    if (pointer)
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

} // namespace

long long HeapCount::live()
{
    return liveBytes.load(std::memory_order_relaxed);
}

long long HeapCount::peak()
{
    return peakBytes.load(std::memory_order_relaxed);
}

void HeapCount::resetPeak()
{
    peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

extern "C" {

void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

void *realloc(void *pointer, size_t size)
{
    const long long before = pointer ? static_cast<long long>(malloc_usable_size(pointer)) : 0;
    void *moved = __libc_realloc(pointer, size);
    // A failed realloc leaves the block as it was; realloc(p, 0) frees it.
    if (moved || size == 0) {
        liveBytes.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

void free(void *pointer)
{
    uncount(pointer);
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *pointer = counted(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void *valloc(size_t size)
{
    return counted(__libc_valloc(size));
}

void *pvalloc(size_t size)
{
    return counted(__libc_pvalloc(size));
}

} // extern "C"
