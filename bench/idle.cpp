// What the game costs while it waits: the CPU time it uses, and how often
// it wakes, over 5 s in Ready and again over 5 s in Game over. Getting to
// Game over takes one real game: a yellow strike through XTest, then the
// 15 s of the clock, until bellwatch has heard the five beeps of its end.
//
//   bench_idle <game> <bellwatch>

#include "xclient.h"

#include <X11/keysym.h>

#include <cstdio>

namespace {

constexpr std::int64_t second = 1'000'000'000;

struct Idle {
    long ticks;
    double runMs;
    long wakeups;
};

// Usage over 5 s from now.
Idle idleFor5s(pid_t pid)
{
    const bench::Usage before = bench::usage(pid);
    bench::sleepUntil(bench::monotonicNs() + 5 * second);
    const bench::Usage after = bench::usage(pid);
    return {after.ticks - before.ticks, (after.runNs - before.runNs) / 1e6, after.wakeups - before.wakeups};
}

void report(const char *state, const Idle &idle)
{
    std::printf("idle in %-9s CPU %ld ticks (%.3f ms on a CPU, %ld wake-ups) over 5 s   "
                "target 0 ticks   %s\n",
                state, idle.ticks, idle.runMs, idle.wakeups, idle.ticks == 0 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        bench::fail("usage: bench_idle <game> <bellwatch>");
    bench::XClient session;
    bench::BellWatch bells(argv[2]);
    const bench::Launch game = session.launch(argv[1]);

    // Let the start settle: the first frame, the input handed to Pic1.
    bench::sleepUntil(game.mapNs + second);
    const Idle ready = idleFor5s(game.pid);

    // The yellow target at start is "S"; the catcher takes either case.
    const std::int64_t struck = session.strike(XK_s);
    if (!bells.waitFor(5, struck + 20 * second))
        bench::fail("the game did not end with five beeps within 20 s of the first strike");
    bench::sleepUntil(bells.bells().back() + second);
    const Idle over = idleFor5s(game.pid);
    bench::XClient::stop(game.pid);

    report("Ready", ready);
    report("Game over", over);
    return 0;
}
