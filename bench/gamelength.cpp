// Game length: from the first yellow strike, an XTest key press, to the first
// beep of the end, an XKB bell notify that bellwatch hears. Plays several
// games in one run of the game, with "Continue" between them.
//
//   bench_gamelength <game> <bellwatch> [games]

#include "design.h"
#include "xclient.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int64_t second = 1'000'000'000;

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        bench::fail("usage: bench_gamelength <game> <bellwatch> [games]");
    const int games = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    bench::XClient session;
    bench::BellWatch bells(argv[2]);
    const bench::Launch game = session.launch(argv[1]);
    session.focus(game.window);
    bench::sleepUntil(game.paintNs + second / 2);

    std::vector<double> lengthsMs;
    for (int played = 0; played < games; ++played) {
        if (played > 0) {
            session.click(game.window, design::Lbljatka.center().x(), design::Lbljatka.center().y());
            bench::sleepUntil(bench::monotonicNs() + second / 2);
        }
        // The yellow target at start is "S"; "Continue" keeps it.
        const std::int64_t struck = session.strike(XK_s);
        const std::size_t firstBell = bells.bells().size();
        if (!bells.waitFor(firstBell + 5, struck + 20 * second))
            bench::fail("the game did not end with five beeps within 20 s of the first strike");
        const double lengthMs = (bells.bells()[firstBell] - struck) / 1e6;
        std::printf("  game %d: %.3f ms from the first strike to the first beep\n", played + 1, lengthMs);
        lengthsMs.push_back(lengthMs);
        bench::sleepUntil(bells.bells().back() + second / 2);
    }
    bench::XClient::stop(game.pid);

    double worst = 0;
    for (const double length : lengthsMs)
        worst = std::max(worst, std::abs(length - 15000.0));
    std::sort(lengthsMs.begin(), lengthsMs.end());
    std::printf("game length (first strike to first beep, %d games): median %.3f s, "
                "furthest from 15 s by %.1f ms   target 15.000 s within 10 ms   %s\n",
                games, lengthsMs[lengthsMs.size() / 2] / 1000, worst, worst <= 10 ? "met" : "MISSED");
    return 0;
}
