#pragma once
// Reporting shared by the benchmark programs: every figure is printed with its
// target beside it and "ok" or "SLOW"; a program returns Exit_Code(), which is 1
// when any figure missed its target, so that `./dev bench` fails.
//
// Times are taken in CPU time where the work runs on one thread (other builds on
// the machine then do not count); frame rates of the 3D views are wall-clock,
// since the software renderer draws on threads of its own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

inline bool &Missed()
{
    static bool missed = false;
    return missed;
}

// CPU time of the calling thread, in milliseconds.
inline double Thread_Ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// CPU time of the whole process, in milliseconds.
inline double Process_Ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

inline double Wall_Ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A figure that must stay at or under its target (a time, a size).
inline bool At_Most(const char *name, double value, double target, const char *unit, const char *note = "")
{
    const bool ok = value <= target;
    std::printf("%-44s %10.3f %-6s target <= %9.3f %-6s %-4s %s\n", name, value, unit, target, unit,
                ok ? "ok" : "SLOW", note);
    std::fflush(stdout);
    Missed() = Missed() || !ok;
    return ok;
}

// A figure that must reach its target (frames per second).
inline bool At_Least(const char *name, double value, double target, const char *unit, const char *note = "")
{
    const bool ok = value >= target;
    std::printf("%-44s %10.3f %-6s target >= %9.3f %-6s %-4s %s\n", name, value, unit, target, unit,
                ok ? "ok" : "SLOW", note);
    std::fflush(stdout);
    Missed() = Missed() || !ok;
    return ok;
}

// A figure shown for orientation only, such as a part of a timed whole.
inline void Info(const char *name, double value, const char *unit, const char *note = "")
{
    std::printf("%-44s %10.3f %-6s (part, no target of its own) %s\n", name, value, unit, note);
    std::fflush(stdout);
}

// A step that did not work at all (a file not written, a view without context).
inline void Failed(const char *name, const char *why)
{
    std::printf("%-44s FAILED %s\n", name, why);
    std::fflush(stdout);
    Missed() = true;
}

// Median of the CPU time (this thread) of runs of a step, after one warm-up run.
inline double Median_Thread_Ms(int runs, const std::function<void(int)> &step, double *worst = nullptr)
{
    step(0);
    std::vector<double> ms;
    for (int k = 1; k <= runs; ++k) {
        const double t0 = Thread_Ms();
        step(k);
        ms.push_back(Thread_Ms() - t0);
    }
    std::sort(ms.begin(), ms.end());
    if (worst)
        *worst = ms.back();
    return ms[ms.size() / 2];
}

// 0 when every figure met its target, else 1.
inline int Exit_Code()
{
    return Missed() ? 1 : 0;
}

}  // namespace bench
