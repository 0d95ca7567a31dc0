#include "xclient.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace bench {

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleepUntil(std::int64_t ns)
{
    const timespec until{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    // The deadline is absolute, so a sleep resumed after a signal still ends at the same moment.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void fail(const std::string &message)
{
    std::fprintf(stderr, "bench: %s\n", message.c_str());
    std::exit(1);
}

namespace {

// A window can be gone by the time its creation is read (a program's passing
// helper window): watching it fails then, and that is no fault.
int ignoreVanishedWindows(Display *display, XErrorEvent *error)
{
    // X errors arrive later than the request that caused them, so they are sorted here by code and
    // not at the call.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(std::string("X error: ") + text);
}

} // namespace

XClient::XClient()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        fail("cannot open the X display (is DISPLAY set?)");
    XSetErrorHandler(ignoreVanishedWindows);
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        fail("the X server has no XTest extension");
    // The server assigns the extension's event numbers at run time; launch() adds XDamageNotify to
    // this base to recognise its events.
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &error))
        fail("the X server has no DAMAGE extension");
    // On the root this reports its direct children only, so child windows inside a program's
    // window raise no events here.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, True);
}

XClient::~XClient()
{
    XCloseDisplay(m_display);
}

Launch XClient::launch(const std::string &program, Output output)
{
    // Whatever the last program left in the queue (its windows' destruction)
    // must not be taken for this one's.
    XSync(m_display, True);

    // O_CLOEXEC closes both ends at exec; the copy that dup2 puts on stdout lacks the flag and
    // stays open.
    int pipeEnds[2] = {-1, -1};
    if (output == Output::Pipe && pipe2(pipeEnds, O_CLOEXEC) != 0)
        fail("pipe failed");

    Launch launched;
    // Taken before the fork, so each figure includes the fork as well as the exec.
    launched.execNs = monotonicNs();
    launched.pid = fork();
    if (launched.pid < 0)
        fail("fork failed");
    if (launched.pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(output == Output::Pipe ? pipeEnds[1] : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the parent. The parent's
        // waitpid below then notices the early end.
        _exit(127);
    }
    if (output == Output::Pipe) {
        // While the parent held this write end, reading would never reach end of file.
        close(pipeEnds[1]);
        launched.output = LineReader(pipeEnds[0]);
    }

    // Top-level windows have no background (Qt creates them so), so the
    // first damage to the mapped window is the program's own first frame.
    std::set<Window> created;
    const std::int64_t deadline = launched.execNs + 10'000'000'000;
    pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
    while (launched.paintNs == 0) {
        // Events that Xlib has already read no longer make the socket readable, so its queue is
        // drained before poll may sleep.
        while (XPending(m_display) && launched.paintNs == 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            const std::int64_t now = monotonicNs();
            if (event.type == CreateNotify) {
                if (created.empty())
                    launched.createNs = now;
                created.insert(event.xcreatewindow.window);
                // Which window will be mapped is not known yet, so each is watched from its
                // creation, before it can draw.
                XDamageCreate(m_display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(m_display);
            } else if (event.type == MapNotify && !launched.window && created.count(event.xmap.window)) {
                launched.mapNs = now;
                // Set once: later windows of the program no longer match the test above.
                launched.window = event.xmap.window;
            } else if (event.type == m_damageEvent + XDamageNotify && launched.window
                       && reinterpret_cast<const XDamageNotifyEvent &>(event).drawable == launched.window) {
                launched.paintNs = now;
            }
        }
        if (launched.paintNs)
            break;
        const std::int64_t left = deadline - monotonicNs();
        if (left <= 0 || waitpid(launched.pid, nullptr, WNOHANG) == launched.pid)
            fail(program + (launched.window ? " drew nothing in its window" : " mapped no window"));
        // Rounded up to whole milliseconds: 400'000 ns left waits 1 ms, where 0 would make the
        // loop spin.
        poll(&connection, 1, int(left / 1'000'000) + 1);
    }
    return launched;
}

XClient::Pixels XClient::pixels(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        fail("the window to read is gone");
    XImage *image = XGetImage(m_display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        fail("cannot read the window's pixels");
    Pixels read{attributes.width, attributes.height, {}};
    read.rgb.reserve(std::size_t(read.width) * std::size_t(read.height));
    for (int y = 0; y < read.height; ++y) {
        for (int x = 0; x < read.width; ++x)
            read.rgb.push_back(std::uint32_t(XGetPixel(image, x, y) & 0xffffff));
    }
    XDestroyImage(image);
    return read;
}

void XClient::focus(Window window)
{
    // The window must be viewable, as it is after launch(); otherwise the server's BadMatch ends
    // the benchmark in the error handler.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

std::int64_t XClient::strike(unsigned long keysym)
{
    // XTest presses physical keys, so the keysym is looked up in the current mapping. No modifier
    // is pressed: XK_s gives a plain "s".
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (!code)
        fail("no key for keysym " + std::to_string(keysym));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    // The server answers requests in order: once it has answered this one it
    // has taken the press and handed it on to the focused client.
    XSync(m_display, False);
    const std::int64_t pressed = monotonicNs();
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
    return pressed;
}

std::int64_t XClient::flood(const std::vector<unsigned long> &keysyms, int count)
{
    std::vector<KeyCode> codes;
    for (const unsigned long keysym : keysyms) {
        codes.push_back(XKeysymToKeycode(m_display, keysym));
        if (!codes.back())
            fail("no key for keysym " + std::to_string(keysym));
    }
    for (int i = 0; i < count; ++i) {
        const KeyCode code = codes[std::size_t(i) % codes.size()];
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    }
    XSync(m_display, False);
    return monotonicNs();
}

void XClient::click(Window window, int x, int y)
{
    // The fake click lands wherever the pointer is, so the move comes first; x and y count from
    // the window's top left corner.
    XWarpPointer(m_display, None, window, 0, 0, 0, 0, x, y);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

void XClient::stop(pid_t pid)
{
    kill(pid, SIGTERM);
    // Blocks until the process, which must be a child of this one, has ended, so the next launch
    // does not overlap it.
    waitpid(pid, nullptr, 0);
}

BellWatch::BellWatch(const std::string &bellwatch)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        fail("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        fail("fork failed");
    if (m_pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(bellwatch.c_str(), bellwatch.c_str(), static_cast<char *>(nullptr));
        std::perror(bellwatch.c_str());
        _exit(127);
    }
    close(pipeEnds[1]);
    m_output = LineReader(pipeEnds[0]);
    std::string line;
    // A failed exec closes the pipe, which ends this wait at once and not after 10 s.
    if (!m_output.readLine(line, monotonicNs() + 10'000'000'000) || line != "ready")
        fail(bellwatch + " did not start");
}

BellWatch::~BellWatch()
{
    XClient::stop(m_pid);
}

// The count runs from the start of the watch: after one game of five bells, waiting for the next
// five takes 10. Bells are read from the pipe only here, so bells() does not grow between calls.
bool BellWatch::waitFor(std::size_t count, std::int64_t deadlineNs)
{
    std::string line;
    while (m_bells.size() < count && m_output.readLine(line, deadlineNs)) {
        if (line.rfind("bell ", 0) == 0)
            m_bells.push_back(std::atoll(line.c_str() + 5));
    }
    return m_bells.size() >= count;
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

LineReader::LineReader(LineReader &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_pending(std::move(other.m_pending))
{
}

LineReader &LineReader::operator=(LineReader &&other) noexcept
{
    // The old descriptor passes to other, whose destructor closes it.
    std::swap(m_fd, other.m_fd);
    std::swap(m_pending, other.m_pending);
    return *this;
}

bool LineReader::readLine(std::string &line, std::int64_t deadlineNs)
{
    for (;;) {
        // Buffered lines are served before the deadline is checked. From "bell 1\nbell 2\nbe" two
        // calls return a line each, and "be" waits for its rest.
        const auto end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        const std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0)
            return false;
        pollfd input{m_fd, POLLIN, 0};
        if (poll(&input, 1, int(left / 1'000'000) + 1) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_pending.append(buffer, std::size_t(got));
    }
}

namespace {

// A file that cannot be opened gives an empty string, so a thread that ends during the count adds
// 0.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long statusField(const std::string &status, const char *field)
{
    const std::string key = std::string(field) + ":";
    // Takes the first match: "voluntary_ctxt_switches:" also occurs inside the nonvoluntary line,
    // which the kernel prints after it. atol skips the blanks and stops at the unit.
    const auto at = status.find(key);
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + key.size());
}

} // namespace

Usage usage(pid_t pid)
{
    Usage used;
    const std::string base = "/proc/" + std::to_string(pid);

    // Fields 14 and 15 of stat, counted after the command name, which may
    // itself hold blanks and parentheses.
    const std::string stat = readFile(base + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        fail("cannot read " + base + "/stat");
    // Skips ") ", so the first field read is number 3: "42 (a b) S 1" starts at "S".
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            used.ticks += std::atol(field.c_str());
    }

    if (DIR *tasks = opendir((base + "/task").c_str())) {
        while (const dirent *task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            const std::string dir = base + "/task/" + task->d_name;
            // The first number in schedstat is the thread's run time; atoll stops at the blank
            // after it.
            used.runNs += std::atoll(readFile(dir + "/schedstat").c_str());
            const std::string status = readFile(dir + "/status");
            used.wakeups += statusField(status, "voluntary_ctxt_switches")
                + statusField(status, "nonvoluntary_ctxt_switches");
        }
        closedir(tasks);
    }
    return used;
}

long statusKb(pid_t pid, const char *field)
{
    // Gives 0 once the process has been reaped, so read it before stop().
    return statusField(readFile("/proc/" + std::to_string(pid) + "/status"), field);
}

} // namespace bench
