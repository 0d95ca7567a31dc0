// Start-up and memory of the game beside the two floors: the time from exec
// to the first window mapped on the X server and to the first frame drawn
// in it, and the peak resident set one second after mapping. Each round
// runs the floor, the fixed floor and the game once, one after another, so
// that all three see the same state of a shared machine; each figure is
// the median over the rounds. The setting (bare, desktop) names the
// environment that bench/run gave it, in the figures.
//
//   bench_startup <floor> <fixed floor> <game> [rounds] [setting]

#include "median.h"
#include "xclient.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double createMs; // exec to the first window created
    double mapMs;    // exec to the window mapped
    double paintMs;  // exec to the first frame drawn in it
    long peakKb;     // VmHWM one second after mapping
};

Run measure(bench::XClient &session, const char *program)
{
    const bench::Launch launched = session.launch(program);
    bench::sleepUntil(launched.mapNs + 1'000'000'000);
    const long peak = bench::statusKb(launched.pid, "VmHWM");
    bench::XClient::stop(launched.pid);
    const auto ms = [&](std::int64_t ns) { return (ns - launched.execNs) / 1e6; };
    return {ms(launched.createNs), ms(launched.mapNs), ms(launched.paintNs), peak};
}

// A figure of the game and a floor over all rounds: each median, and the
// median of the rounds' ratios game / floor.
struct Figure {
    std::vector<double> floor, game, ratio;
    void add(double floorValue, double gameValue)
    {
        floor.push_back(floorValue);
        game.push_back(gameValue);
        ratio.push_back(gameValue / floorValue);
    }
};

void report(const std::string &setting, const char *what, const char *unit, const Figure &figure, double target)
{
    const double ratio = bench::median(figure.ratio);
    std::printf("%-8s %-34s floor %8.1f %s   game %8.1f %s   ratio %.3fx", setting.c_str(), what,
                bench::median(figure.floor), unit, bench::median(figure.game), unit, ratio);
    if (target > 0)
        std::printf("   target <= %.2fx   %s", target, ratio <= target ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        bench::fail("usage: bench_startup <floor> <fixed floor> <game> [rounds] [setting]");
    const std::array<const char *, 3> programs{argv[1], argv[2], argv[3]};
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 30;
    const std::string setting = argc > 5 ? argv[5] : "";
    bench::XClient session;

    // One round first, unrecorded: it fills the page cache and fontconfig's.
    for (const char *program : programs)
        measure(session, program);

    // Each round runs the three in another of their six orders, so that
    // none is always first after the previous round's last.
    std::array<std::size_t, 3> order{0, 1, 2};
    Figure create, map, mapFixed, paint, paintFixed, memory;
    for (int round = 0; round < rounds; ++round) {
        std::array<Run, 3> run;
        for (const std::size_t program : order)
            run[program] = measure(session, programs[program]);
        std::next_permutation(order.begin(), order.end());
        const Run &floor = run[0], &fixed = run[1], &game = run[2];
        std::printf("  round %2d: mapped, drawn: floor %6.1f %6.1f ms, %6ld kB   fixed %6.1f %6.1f ms"
                    "   game %6.1f %6.1f ms, %6ld kB\n",
                    round + 1, floor.mapMs, floor.paintMs, floor.peakKb, fixed.mapMs, fixed.paintMs, game.mapMs,
                    game.paintMs, game.peakKb);
        create.add(floor.createMs, game.createMs);
        map.add(floor.mapMs, game.mapMs);
        mapFixed.add(fixed.mapMs, game.mapMs);
        paint.add(floor.paintMs, game.paintMs);
        paintFixed.add(fixed.paintMs, game.paintMs);
        memory.add(double(floor.peakKb), double(game.peakKb));
    }

    std::printf("medians of %d rounds of the three programs; ratio: the median of the rounds' ratios "
                "game / floor\n",
                rounds);
    report(setting, "exec to first window created", "ms", create, 0);
    report(setting, "start-up: exec to window mapped", "ms", map, 1.05);
    report(setting, "the same, beside the fixed floor", "ms", mapFixed, 1.10);
    report(setting, "exec to first frame drawn", "ms", paint, 1.10);
    report(setting, "the same, beside the fixed floor", "ms", paintFixed, 1.10);
    report(setting, "memory: VmHWM 1 s after mapping", "kB", memory, 1.08);
    return 0;
}
