// Game length: from the first yellow strike, an XTest key press, to the first
// beep of the end, an XKB bell notify that bellwatch hears. Plays several
// games in one run of the game, with "Continue" between them, in one of
// three conditions:
//   quiet  nothing else happens;
//   stall  the game is stopped (SIGSTOP) 5.5 s after the first strike and
//          goes on (SIGCONT) 5 s later;
//   flood  20,000 keys, hits in turn, sent all at once 0.1 s after the
//          first strike.
//
//   bench_gamelength <game> <bellwatch> [games] [quiet|stall|flood]

#include "design.h"
#include "xclient.h"

#include <X11/keysym.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t millisecond = 1'000'000;

constexpr std::int64_t stallAt = 5'500 * millisecond; // after the first strike
constexpr std::int64_t stallFor = 5 * second;
constexpr int floodKeys = 20'000;
// The flood comes once the game has taken the first strike. Sent with it,
// the strike would wait while Qt reads the whole flood from the connection,
// which it does before it hands on the first key, and the game would start
// its clock that much later.
constexpr std::int64_t floodAfter = 100 * millisecond;

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        bench::fail("usage: bench_gamelength <game> <bellwatch> [games] [quiet|stall|flood]");
    const int games = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string condition = argc > 4 ? argv[4] : "quiet";
    if (condition != "quiet" && condition != "stall" && condition != "flood")
        bench::fail("the condition is quiet, stall or flood, not " + condition);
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
        if (condition == "stall") {
            bench::sleepUntil(struck + stallAt);
            kill(game.pid, SIGSTOP);
            bench::sleepUntil(struck + stallAt + stallFor);
            kill(game.pid, SIGCONT);
        } else if (condition == "flood") {
            bench::sleepUntil(struck + floodAfter);
            const double sentMs = double(session.flood({XK_t, XK_s}, floodKeys) - struck) / 1e6;
            std::printf("  game %d: %d keys sent by %.0f ms after the first strike\n", played + 1, floodKeys, sentMs);
        }
        // A game that counted the stop would end that much later.
        if (!bells.waitFor(firstBell + 5, struck + 20 * second + stallFor))
            bench::fail("the game did not end with five beeps within 25 s of the first strike");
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
    const std::string what = condition == "stall" ? ", stopped for 5 s from 5.5 s"
        : condition == "flood"                    ? ", 20000 keys from 0.1 s"
                                                  : "";
    std::printf("game length (first strike to first beep, %d games%s): median %.3f s, "
                "furthest from 15 s by %.1f ms   target 15.000 s within 10 ms   %s\n",
                games, what.c_str(), lengthsMs[lengthsMs.size() / 2] / 1000, worst, worst <= 10 ? "met" : "MISSED");
    return 0;
}
