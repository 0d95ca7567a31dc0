#pragma once

// What the benchmarks that drive a real program on an X server share: start
// a program and see its window mapped, strike keys through XTest, and read
// what the kernel says the process has used. Plain Xlib and fork/exec, no
// Qt: each time is taken as its X event arrives, with no toolkit's event
// loop in between. (The tests' XvfbSession, in tests/xsession, starts a
// server of its own and drives the program through Qt and xdotool instead.)

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC, in nanoseconds.
std::int64_t monotonicNs();

// Sleeps until the given CLOCK_MONOTONIC time.
void sleepUntil(std::int64_t ns);

// Reads the lines that a child process prints on a pipe.
class LineReader
{
public:
    LineReader() = default;
    explicit LineReader(int fd)
        : m_fd(fd)
    {
    }
    ~LineReader();
    LineReader(LineReader &&other) noexcept;
    LineReader &operator=(LineReader &&other) noexcept;

    // The next line, waiting until the CLOCK_MONOTONIC deadline at most;
    // false when the deadline passes or the child closes the pipe.
    bool readLine(std::string &line, std::int64_t deadlineNs);

private:
    int m_fd = -1;
    std::string m_pending;
};

// A program started by XClient::launch(), with the times (CLOCK_MONOTONIC)
// at which it was started, at which the X server created and mapped its
// first top-level window, and at which the program first drew into it.
struct Launch {
    pid_t pid = -1;
    Window window = 0;
    std::int64_t execNs = 0;
    std::int64_t createNs = 0;
    std::int64_t mapNs = 0;
    std::int64_t paintNs = 0;
    LineReader output; // what it prints, when launched with Output::Pipe
};

enum class Output { Discard, Pipe };

// One client connection to the server named by $DISPLAY (bench/run starts
// it), watching the root window for top-level windows being created and
// mapped.
class XClient
{
public:
    XClient();
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    // Forks and execs program and returns once one of its windows is mapped
    // and drawn into. Exits the benchmark with a message if that takes 10 s.
    Launch launch(const std::string &program, Output output = Output::Discard);

    // Gives a top-level window the keyboard focus, as a window manager does.
    void focus(Window window);

    // Presses and releases the key of keysym through XTest and returns the
    // time at which the server had processed the press.
    std::int64_t strike(unsigned long keysym);

    // Presses and releases the keys in turn, count keys in all, through
    // XTest with no round trip between them: a flood, as fast as the server
    // takes it. Returns the time at which the server had processed the last.
    std::int64_t flood(const std::vector<unsigned long> &keysyms, int count);

    // Moves the pointer to a point of the window and clicks the left button.
    void click(Window window, int x, int y);

    // What the window shows, as the server holds it: its size and its
    // pixels row by row (0xRRGGBB).
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint32_t> rgb;
        bool operator==(const Pixels &) const = default;
    };
    Pixels pixels(Window window);

    // Ends a launched program and reaps it.
    static void stop(pid_t pid);

private:
    Display *m_display = nullptr;
    int m_damageEvent = 0;
};

// The bells rung on the display, as the program bellwatch (tests/xsession) hears
// them: started here, and ended with this object.
class BellWatch
{
public:
    explicit BellWatch(const std::string &bellwatch);
    ~BellWatch();
    BellWatch(const BellWatch &) = delete;
    BellWatch &operator=(const BellWatch &) = delete;

    // Waits until count bells have been heard in all, or until the given
    // CLOCK_MONOTONIC time; returns whether they were.
    bool waitFor(std::size_t count, std::int64_t deadlineNs);

    // The CLOCK_MONOTONIC times of the bells heard so far.
    const std::vector<std::int64_t> &bells() const { return m_bells; }

private:
    pid_t m_pid = -1;
    LineReader m_output;
    std::vector<std::int64_t> m_bells;
};

// Kernel accounting for a process, all its threads together.
struct Usage {
    long ticks = 0;         // utime + stime, in clock ticks
    std::int64_t runNs = 0; // time on a CPU, from schedstat
    long wakeups = 0;       // voluntary + involuntary context switches
};
Usage usage(pid_t pid);

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS").
long statusKb(pid_t pid, const char *field);

// Exits with a message.
[[noreturn]] void fail(const std::string &message);

} // namespace bench
