// Whether a second thread runs beside the main one while a program starts.
// Work handed to a helper thread at start-up only shortens the start where
// the helper gets a CPU of its own: a kernel that starts a new thread on its
// parent's CPU and leaves it there makes the two share it, and the main
// thread then takes as much longer as the helper works. This tells which
// kind of machine the start-up figures come from.
//
//   bench_placement [starts]
//
// Each start: the main thread starts a helper, and both spin for 15 ms of
// their own CPU time. The figure is the median wall time until both are
// done, beside 15 ms: 1.0x where they ran side by side, 2.0x where they
// shared one CPU throughout; and how many starts took more than 1.5x.

#include "median.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr double workMs = 15.0;

double clockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void spin()
{
    const double start = clockMs(CLOCK_THREAD_CPUTIME_ID);
    while (clockMs(CLOCK_THREAD_CPUTIME_ID) - start < workMs) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> ratios;
    int onParentsCpu = 0;
    for (int i = 0; i < starts; ++i) {
        const double begin = clockMs(CLOCK_MONOTONIC);
        const int parentCpu = sched_getcpu();
        int helperCpu = -1;
        std::thread helper([&helperCpu] {
            helperCpu = sched_getcpu();
            spin();
        });
        spin();
        helper.join();
        ratios.push_back((clockMs(CLOCK_MONOTONIC) - begin) / workMs);
        onParentsCpu += helperCpu == parentCpu ? 1 : 0;
        // Lets the CPUs settle between starts, as between program starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto shared = std::count_if(ratios.cbegin(), ratios.cend(), [](double ratio) { return ratio > 1.5; });
    std::printf("a new thread beside a busy main thread, %d starts: it began on the main thread's CPU in %d, "
                "and both took over 1.5x in %ld\n",
                starts, onParentsCpu, long(shared));
    std::printf("thread placement: both threads' %.0f ms of work done after   ratio %.3fx   "
                "(1.0x: side by side; 2.0x: sharing one CPU)\n",
                workMs, bench::median(ratios));
    return 0;
}
