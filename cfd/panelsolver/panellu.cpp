#include "cfd/panelsolver/panellu.h"

#include <cblas.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace panelsolver {

namespace {

// Columns of a block: the factorisation works on blocks of this many columns.
constexpr int kBlock = 128;

// LAPACK's row interchanges first to last (one-based) of the pivots on the given
// columns of a column-major matrix of leading dimension n.
void Swap_Rows(int n, int columns, double *a, int first, int last, const lapack_int *pivots)
{
    const lapack_int one = 1;
    LAPACK_dlaswp(&columns, a, &n, &first, &last, pivots, &one);
}

} // namespace

lapack_int Factorise_LU(int n, double *a, lapack_int *pivots, int threads)
{
    // one thread inside each call, whether or not OpenBLAS started a pool of its own
    openblas_set_num_threads(1);
    if (n <= 0)
        return 0;
    auto at = [&](int row, int column) { return a + static_cast<std::size_t>(column) * n + row; };
    const int blocks = (n + kBlock - 1) / kBlock;
    auto width = [&](int b) { return std::min(kBlock, n - b * kBlock); };

    // The work comes in tasks: factorising block k (its columns from row k on,
    // once the k updates before it are done), and updating block j with the
    // factorised block k < j (its row interchanges, its rows of U, the rest of
    // its rows), once block j has had the updates before k. Each thread takes
    // the first task that is ready (a factorisation before any update, then the
    // leftmost block: the order in which the next factorisations need them) and
    // waits asleep while none is; no thread waits for all the others, so one that
    // the machine holds up delays only the tasks that need its result.
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<int> updates(blocks, 0); // updates block j has had
    std::vector<char> busy(blocks, 0);   // a task on block j is running
    int factorised = 0;                  // blocks factorised, in order
    lapack_int info = 0;

    auto factorise = [&](int k) {
        const int c = k * kBlock, w = width(k);
        const lapack_int rows = n - c;
        lapack_int i = 0;
        LAPACK_dgetrf(&rows, &w, at(c, c), &n, pivots + c, &i);
        for (int r = c; r < c + w; ++r)
            pivots[r] += c;
        return i > 0 ? i + c : 0;
    };
    auto update = [&](int k, int j) {
        const int c = k * kBlock, w = width(k), cj = j * kBlock, wj = width(j);
        Swap_Rows(n, wj, at(0, cj), c + 1, c + w, pivots);
        cblas_dtrsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, w, wj, 1.0, at(c, c), n,
                    at(c, cj), n);
        const int rows = n - c - w;
        if (rows > 0)
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, rows, wj, w, -1.0, at(c + w, c), n, at(c, cj), n,
                        1.0, at(c + w, cj), n);
    };

    auto work = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (factorised == blocks)
                return;
            int job = -1; // block
            bool factor = false;
            const int k = factorised;
            if (!busy[k] && updates[k] == k) {
                job = k;
                factor = true;
            } else {
                for (int j = k; j < blocks && job < 0; ++j)
                    if (!busy[j] && updates[j] < factorised)
                        job = j;
            }
            if (job < 0) {
                ready.wait(lock);
                continue;
            }
            busy[job] = 1;
            const int step = updates[job];
            lock.unlock();
            lapack_int singular = 0;
            if (factor)
                singular = factorise(job);
            else
                update(step, job);
            lock.lock();
            busy[job] = 0;
            if (factor) {
                ++factorised;
                if (singular > 0 && info == 0)
                    info = singular;
            } else {
                ++updates[job];
            }
            ready.notify_all();
        }
    };
    // about two blocks to a thread at the least: on fewer the threads mostly
    // wait for each other
    const int crewSize = std::max(1, std::min(threads, (blocks + 1) / 2));
    std::vector<std::thread> crew;
    for (int t = 1; t < crewSize; ++t)
        crew.emplace_back(work);
    work();
    for (std::thread &t : crew)
        t.join();

    // the interchanges of the later blocks on the columns before them, a block
    // to a thread
    std::vector<std::thread> swaps;
    auto swap = [&](int first) {
        for (int b = first; b < blocks; b += std::max(1, threads)) {
            const int c = b * kBlock, w = width(b);
            if (c + w < n)
                Swap_Rows(n, w, at(0, c), c + w + 1, n, pivots);
        }
    };
    for (int t = 1; t < std::min(std::max(1, threads), blocks); ++t)
        swaps.emplace_back(swap, t);
    swap(0);
    for (std::thread &t : swaps)
        t.join();
    return info;
}

} // namespace panelsolver
