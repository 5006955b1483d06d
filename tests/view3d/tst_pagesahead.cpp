// Heap memory reserved for the GL driver's next buffers is already mapped when
// given over.

#include "view3d/pagesahead.h"

#include <QtTest>

#include <cstdlib>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
#ifdef __linux__
// The share of the whole pages within [from, from + bytes) that are resident.
double Resident_Share(const void *from, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
    if (last <= first)
        return 1;
    std::vector<unsigned char> in((last - first) / page);
    if (mincore(reinterpret_cast<void *>(first), last - first, in.data()) != 0)
        return -1;
    size_t resident = 0;
    for (unsigned char c : in)
        resident += c & 1;
    return double(resident) / double(in.size());
}
#endif
}

class TestPagesAhead : public QObject {
    Q_OBJECT
private slots:
    // What is reserved and given over is where the driver's next buffers are
    // carved from: a block of the size asked for is resident before it is written.
    void reservedMemoryServesTheNextBlocks()
    {
        const size_t texture = size_t(22370560);   // a 2048 x 2048 texture and its levels
        const size_t frame = size_t(1280) * 1024 * 4;
        DriverMemory memory;
        memory.Reserve(texture + 2 * frame + (size_t(4) << 20));
        if (!memory.Reserved())
            QSKIP("The C library here gives no control of where large blocks come from");
        memory.Hand_Over();
        QVERIFY(!memory.Reserved());
        void *storage = std::malloc(texture);
        void *colour = std::malloc(frame);
        void *depth = std::malloc(frame);
        QVERIFY(storage && colour && depth);
#ifdef __linux__
        QCOMPARE(Resident_Share(storage, texture), 1.0);
        QCOMPARE(Resident_Share(colour, frame), 1.0);
        QCOMPARE(Resident_Share(depth, frame), 1.0);
#endif
        std::free(depth);
        std::free(colour);
        std::free(storage);
        // Given over twice, or destroyed while reserved: nothing left held.
        memory.Hand_Over();
        DriverMemory held;
        held.Reserve(size_t(8) << 20);
    }
};

QTEST_APPLESS_MAIN(TestPagesAhead)
#include "tst_pagesahead.moc"
