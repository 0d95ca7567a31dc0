// Start-up and memory of the game beside the floor: the time from exec to
// the first window mapped on the X server and to the first frame drawn in
// it, and the peak resident set one second after mapping. Runs alternate
// (floor, game, game, floor, ...) so that both see the same state of a
// shared machine; each figure is the median over the pairs. The setting
// (bare, desktop) names the environment that bench/run gave it, in the
// figures.
//
//   bench_startup <floor> <game> [pairs] [setting]

#include "xclient.h"

#include <algorithm>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A figure of both programs over all pairs: each median, and the median of
// the ratios game / floor of the pairs.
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
    const double ratio = median(figure.ratio);
    std::printf("%-8s %-36s floor %8.1f %s   game %8.1f %s   ratio %.3fx", setting.c_str(), what, median(figure.floor),
                unit, median(figure.game), unit, ratio);
    if (target > 0)
        std::printf("   target <= %.2fx   %s", target, ratio <= target ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        bench::fail("usage: bench_startup <floor> <game> [pairs] [setting]");
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    const std::string setting = argc > 4 ? argv[4] : "";
    bench::XClient session;

    // One pair first, unrecorded: it fills the page cache and fontconfig's.
    measure(session, argv[1]);
    measure(session, argv[2]);

    Figure create, map, paint, memory;
    for (int pair = 0; pair < pairs; ++pair) {
        Run floor, game;
        if (pair % 2 == 0) {
            floor = measure(session, argv[1]);
            game = measure(session, argv[2]);
        } else {
            game = measure(session, argv[2]);
            floor = measure(session, argv[1]);
        }
        std::printf("  pair %2d: floor mapped %6.1f ms, drawn %6.1f ms, %6ld kB"
                    "   game mapped %6.1f ms, drawn %6.1f ms, %6ld kB\n",
                    pair + 1, floor.mapMs, floor.paintMs, floor.peakKb, game.mapMs, game.paintMs, game.peakKb);
        create.add(floor.createMs, game.createMs);
        map.add(floor.mapMs, game.mapMs);
        paint.add(floor.paintMs, game.paintMs);
        memory.add(double(floor.peakKb), double(game.peakKb));
    }

    std::printf("medians of %d pairs, floor and game run alternately; ratio: the median of "
                "the pairs' ratios\n",
                pairs);
    report(setting, "exec to first window created", "ms", create, 0);
    report(setting, "start-up: exec to window mapped", "ms", map, 1.05);
    report(setting, "exec to first frame drawn", "ms", paint, 1.10);
    report(setting, "memory: VmHWM 1 s after mapping", "kB", memory, 1.08);
    return 0;
}
