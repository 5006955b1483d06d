#include "view3d/pagesahead.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr uintptr_t PAGE = 4096;

// The whole pages within the range; false when it holds none.
bool Whole_Pages(const void *from, size_t bytes, uintptr_t &first, uintptr_t &last)
{
    const auto begin = reinterpret_cast<uintptr_t>(from);
    first = (begin + PAGE - 1) & ~(PAGE - 1);
    last = (begin + bytes) & ~(PAGE - 1);
    return from && last > first;
}
}

void Touch_Pages(void *from, size_t bytes)
{
    uintptr_t first = 0, last = 0;
    if (!Whole_Pages(from, bytes, first, last))
        return;
    for (uintptr_t at = first; at < last; at += PAGE)
        *reinterpret_cast<volatile char *>(at) = 0;
}

void Advise_Large_Pages(const void *from, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    uintptr_t first = 0, last = 0;
    if (Whole_Pages(from, bytes, first, last))
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)from;
    (void)bytes;
#endif
}

void DriverMemory::Reserve(size_t bytes)
{
    Hand_Over();
#if defined(__GLIBC__) && defined(__linux__)
    constexpr size_t THRESHOLD = size_t(32) << 20;   // the C library's largest
    static const bool heap_serves =
        mallopt(M_MMAP_THRESHOLD, int(THRESHOLD)) == 1 && mallopt(M_TRIM_THRESHOLD, int(2 * THRESHOLD)) == 1;
    if (!heap_serves || bytes == 0 || bytes > 2 * THRESHOLD)
        return;
    // In blocks under the threshold, one after the other at the heap's top.
    constexpr size_t BLOCK = THRESHOLD - (size_t(2) << 20);
    for (size_t got = 0; got < bytes;) {
        const size_t n = std::min(bytes - got, BLOCK);
        void *block = std::malloc(n);
        if (!block)
            break;
        blocks.push_back(block);
        got += n;
    }
    auto map = [toMap = blocks] {
        for (void *block : toMap) {
            const size_t bytes = malloc_usable_size(block);
            Advise_Large_Pages(block, bytes);
            // Written rather than mapped by madvise(MADV_POPULATE_WRITE): a fault holds
            // only the memory it maps, where that call holds the process's whole map
            // against threads that map more (a GL context being made).
            Touch_Pages(block, bytes);
        }
    };
    try {
        mapping = std::async(std::launch::async, map);
    } catch (const std::system_error &) {   // no thread to be had: mapped here
        map();
    }
#else
    (void)bytes;
#endif
}

void DriverMemory::Hand_Over()
{
    if (mapping.valid())
        mapping.wait();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    blocks.clear();
}
