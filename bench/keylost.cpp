// No key lost: 5000 keys, the two targets alternately, typed through XTest
// by xdotool as fast as it goes, must all score within the one 15 s game.
// The score is read from bench_keycount, the game that prints it at its end.
//
//   bench_keylost <bench_keycount> [keys]

#include "xclient.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t second = 1'000'000'000;

// Runs xdotool with the given arguments and waits for it.
void xdotool(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    std::string program = "xdotool";
    argv.push_back(program.data());
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp("xdotool", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        bench::fail("xdotool failed (is it installed?)");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        bench::fail("usage: bench_keylost <bench_keycount> [keys]");
    const int keys = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5000;
    bench::XClient session;
    bench::Launch game = session.launch(argv[1], bench::Output::Pipe);
    session.focus(game.window);
    bench::sleepUntil(game.paintNs + second / 2);

    // The start-up targets, yellow "S" and orange "T"; the catchers upper-case.
    // One xdotool run for all keys: "key" sends them faster than "type".
    std::vector<std::string> arguments{"key", "--delay", "0"};
    for (int i = 0; i < keys; ++i)
        arguments.emplace_back(i % 2 ? "t" : "s");
    const std::int64_t start = bench::monotonicNs();
    xdotool(arguments);
    const double seconds = (bench::monotonicNs() - start) / 1e9;

    std::string line;
    if (!game.output.readLine(line, start + 20 * second) || line.rfind("points ", 0) != 0)
        bench::fail("the game told no score within 20 s of the first key");
    const int points = std::atoi(line.c_str() + 7);
    bench::XClient::stop(game.pid);

    std::printf("no key lost: %d keys typed in %.2f s (%.0f keys/s, the game lasts 15 s), "
                "%d counted   target %d   %s\n",
                keys, seconds, keys / seconds, points, keys, points == keys && seconds < 15 ? "met" : "MISSED");
    return 0;
}
