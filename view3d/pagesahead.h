#pragma once
// Memory mapped before it is written. The first write to a fresh page traps
// into the system, which maps it; on a virtual machine each such trap costs
// microseconds, some 1.5 to 4 ms for every megabyte. A texture's show writes
// about 60 MB of fresh memory (the decoded image and its levels, and the GL
// driver's copy of them and its frame buffers); these calls map it ahead, in
// large pages where the system has them, on threads other than the one that
// will write it.

#include <cstddef>
#include <future>
#include <vector>

// Writes a zero into each page of [from, from + bytes), mapping them: for memory
// no other thread uses meanwhile.
void Touch_Pages(void *from, size_t bytes);

// Asks the system to back [from, from + bytes) with large pages (advice only).
void Advise_Large_Pages(const void *from, size_t bytes);

// Heap memory for the GL driver's next large buffers, which it takes with
// malloc on the GL thread and clears (a texture's storage, a window's colour and
// depth buffers). Reserve takes `bytes` of the heap and maps them on a worker
// thread; Hand_Over waits for that and frees them, so that the driver's buffers
// are carved from memory already mapped. Both are called on the GL thread (the
// heap of the thread that frees is the one the driver's allocations come from).
// To this end blocks up to 32 MB come from the heap rather than from mappings of
// their own, and up to 64 MB freed at its top stay in it: the C library's own
// adaptive thresholds settle there after one such block is freed. Where the C
// library gives no such control, nothing is reserved.
class DriverMemory {
public:
    DriverMemory() = default;
    DriverMemory(const DriverMemory &) = delete;
    DriverMemory &operator=(const DriverMemory &) = delete;
    ~DriverMemory() { Hand_Over(); }

    void Reserve(size_t bytes);
    void Hand_Over();
    bool Reserved() const { return !blocks.empty(); }

private:
    std::vector<void *> blocks;
    std::future<void> mapping;
};
