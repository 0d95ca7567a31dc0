// Start-up and memory of the game beside the two floors and the plain peer:
// the time from exec to the first window mapped on the X server and to the
// first frame drawn in it, and the peak resident set one second after
// mapping. Each round runs the four programs once, one after another, so
// that all see the same state of a shared machine; each figure is the
// median over the rounds. The setting (bare, desktop) names the environment
// that bench/run gave it, in the figures.
//
// Before the rounds it checks that the plain peer's start window and the
// game's are the same pixels: the peer is only a fair measure of the game
// if it shows the same.
//
//   bench_startup <floor> <fixed floor> <plain peer> <game> [rounds] [setting]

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
    double peakKb;   // VmHWM one second after mapping
};

Run measure(bench::XClient &session, const char *program, bench::XClient::Pixels *shown = nullptr)
{
    const bench::Launch launched = session.launch(program);
    bench::sleepUntil(launched.mapNs + 1'000'000'000);
    const long peak = bench::statusKb(launched.pid, "VmHWM");
    if (shown)
        *shown = session.pixels(launched.window);
    bench::XClient::stop(launched.pid);
    const auto ms = [&](std::int64_t ns) { return (ns - launched.execNs) / 1e6; };
    return {ms(launched.createNs), ms(launched.mapNs), ms(launched.paintNs), double(peak)};
}

enum Program { Floor, Fixed, Plain, Game, programCount };
constexpr std::array<const char *, programCount> names{"floor", "fixed floor", "plain peer", "game"};

// One figure of a program beside another over all rounds: each median, and
// the median of the rounds' ratios.
struct Figure {
    Figure(const char *what, double Run::*measured, Program program, Program beside, double target = 0)
        : what(what)
        , measured(measured)
        , program(program)
        , beside(beside)
        , target(target)
    {
    }
    const char *what;
    double Run::*measured;
    Program program, beside;
    double target; // at most this ratio; 0: a figure, not a target
    std::vector<double> base, value, ratio;
};

void report(const std::string &setting, const Figure &figure, const char *unit)
{
    const double ratio = bench::median(figure.ratio);
    std::printf("%-8s %-32s %-10s %8.1f %s beside %-11s %8.1f %s   ratio %.3fx", setting.c_str(), figure.what,
                names[figure.program], bench::median(figure.value), unit, names[figure.beside],
                bench::median(figure.base), unit, ratio);
    if (figure.target > 0)
        std::printf("   target <= %.2fx   %s", figure.target, ratio <= figure.target ? "met" : "MISSED");
    std::printf("\n");
}

// The pixels in which two windows differ, and the box that holds them all;
// -1 if the windows' sizes differ.
struct Difference {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

Difference difference(const bench::XClient::Pixels &a, const bench::XClient::Pixels &b)
{
    if (a.width != b.width || a.height != b.height)
        return {-1};
    Difference found;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(a.width) + std::size_t(x);
            if (a.rgb[i] == b.rgb[i])
                continue;
            if (found.pixels++ == 0)
                found = {1, x, y, x, y};
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.bottom = y;
        }
    }
    return found;
}

// Writes the window's pixels as a PPM image, to be looked at where they differ.
void writeImage(const bench::XClient::Pixels &image, const std::string &file)
{
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        bench::fail("cannot write " + file);
    std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
    for (const std::uint32_t rgb : image.rgb) {
        const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)};
        std::fwrite(bytes, 1, 3, out);
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5)
        bench::fail("usage: bench_startup <floor> <fixed floor> <plain peer> <game> [rounds] [setting]");
    const std::array<const char *, programCount> programs{argv[1], argv[2], argv[3], argv[4]};
    const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 30;
    const std::string setting = argc > 6 ? argv[6] : "";
    bench::XClient session;

    // One round first, unrecorded: it fills the page cache and fontconfig's,
    // and reads the two start windows.
    std::array<bench::XClient::Pixels, programCount> shown;
    for (int program = 0; program < programCount; ++program)
        measure(session, programs[program], program == Plain || program == Game ? &shown[program] : nullptr);
    const Difference differ = difference(shown[Plain], shown[Game]);
    if (differ.pixels != 0) {
        // BENCH_PIXELS names a folder to keep the two windows in.
        if (const char *folder = std::getenv("BENCH_PIXELS")) {
            writeImage(shown[Plain], std::string(folder) + "/" + setting + "-plain.ppm");
            writeImage(shown[Game], std::string(folder) + "/" + setting + "-game.ppm");
        }
    }

    // What is reported, and the targets: the map beside the stricter floor,
    // which does no font work before it either; the first frame beside the
    // plain peer, which draws the same; memory beside the stricter floor.
    std::vector<Figure> figures{
        {"exec to first window created", &Run::createMs, Game, Floor},
        {"start-up: exec to window mapped", &Run::mapMs, Game, Fixed, 1.05},
        {"", &Run::mapMs, Game, Floor},
        {"", &Run::mapMs, Game, Plain},
        {"", &Run::mapMs, Plain, Fixed},
        {"exec to first frame drawn", &Run::paintMs, Game, Plain, 0.95},
        {"", &Run::paintMs, Game, Fixed},
        {"", &Run::paintMs, Game, Floor},
        {"", &Run::paintMs, Plain, Fixed},
        {"memory: VmHWM 1 s after mapping", &Run::peakKb, Game, Fixed, 1.05},
        {"", &Run::peakKb, Game, Plain},
        {"", &Run::peakKb, Plain, Fixed},
    };

    // Each round runs the four in another of their orders, so that none is
    // always first after the previous round's last.
    std::array<std::size_t, programCount> order{0, 1, 2, 3};
    for (int round = 0; round < rounds; ++round) {
        std::array<Run, programCount> run;
        for (const std::size_t program : order)
            run[program] = measure(session, programs[program]);
        std::next_permutation(order.begin(), order.end());
        std::printf("  round %2d: mapped, drawn, peak:", round + 1);
        for (int program = 0; program < programCount; ++program)
            std::printf("  %s %5.1f %5.1f ms %5.0f kB", names[program], run[program].mapMs, run[program].paintMs,
                        run[program].peakKb);
        std::printf("\n");
        for (Figure &figure : figures) {
            figure.base.push_back(run[figure.beside].*figure.measured);
            figure.value.push_back(run[figure.program].*figure.measured);
            figure.ratio.push_back(figure.value.back() / figure.base.back());
        }
    }

    std::printf("medians of %d rounds of the four programs; ratio: the median of the rounds' ratios\n", rounds);
    for (const Figure &figure : figures)
        report(setting, figure, figure.measured == &Run::peakKb ? "kB" : "ms");
    std::printf("%-8s %-32s %-10s beside %-11s pixels that differ: %d of %d", setting.c_str(),
                "start window: the same pixels", names[Game], names[Plain], differ.pixels,
                shown[Game].width * shown[Game].height);
    if (differ.pixels > 0)
        std::printf(" (within %d,%d to %d,%d)", differ.left, differ.top, differ.right, differ.bottom);
    std::printf("   target 0   %s\n", differ.pixels == 0 ? "met" : "MISSED");
    return 0;
}
