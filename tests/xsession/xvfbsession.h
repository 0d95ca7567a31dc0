#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

struct _XDisplay;

// The built program on an X server of its own (Xvfb), driven from outside as
// a person drives it: real keys and pointer clicks through XTest (xdotool),
// the window closed the way a window manager closes it (WM_DELETE_WINDOW).
// There is no window manager unless startWindowManager() starts one.
// The screen is read, and the bells are heard as XKB bell events, on a
// connection of the test's own. Everything started here ends with the
// session, also when a check fails halfway, and with the test process if
// that dies.
//
// The operations return false (or a null image) on a failure of the set-up
// or of a tool, and error() says what went wrong.
class XvfbSession
{
public:
    XvfbSession();
    ~XvfbSession();
    Q_DISABLE_COPY_MOVE(XvfbSession)

    // How the program is started. Every field has its initializer, so that a
    // caller names only those it sets: {.wrapper = ..., .environment = ...}.
    struct Launch {
        // A command that runs the program, such as strace and its options.
        QStringList wrapper = {};
        // The program's environment; by default the test's own with an
        // XDG_RUNTIME_DIR of the session's. DISPLAY and the xcb platform are
        // added.
        std::optional<QProcessEnvironment> environment = {};
        // The program's working folder; by default the test's.
        QString workingDirectory = {};
    };

    // Starts Xvfb on a display that it chooses itself, free at that moment
    // whatever else runs, and listens for bells on it; its one screen has
    // the size given.
    bool startServer(QSize screenSize = QSize(1024, 768));

    // A desktop's panel: a dock window of the thickness along the edge of the
    // screen, which reserves its strip (a strut) so that the window manager
    // keeps other windows off it.
    struct Panel {
        Qt::Edge edge;
        int thickness;
    };

    // Starts a window manager, Openbox with its built-in settings, as a
    // desktop has one, and the panels beside it. Waits until it manages the
    // screen: it has taken the panels and left their strips out of the work
    // area, and it frames the windows mapped after it.
    bool startWindowManager(const QList<Panel> &panels = {});
    // The area of the screen that the window manager gives the windows
    // (_NET_WORKAREA), or the whole screen where none is set.
    QRect workArea();

    // Sets a string property of the root window, as a desktop's services
    // publish one (at-spi-bus-launcher's AT_SPI_BUS).
    bool setRootProperty(const QByteArray &name, const QByteArray &value);

    // Starts a D-Bus session bus of the session's own, as a desktop has one.
    // The program and the tools started after it are given its address.
    bool startSessionBus();
    QString sessionBusAddress() const { return m_busAddress; }

    // Starts the program; waits until its window KEY-FRENZY is mapped and
    // gives it the keyboard focus.
    bool startProgram(const QString &program, const Launch &launch);
    // (Not a default argument: inside the class, Launch's initializers cannot serve as one yet.)
    bool startProgram(const QString &program) { return startProgram(program, {}); }

    // Types the text with real key events to the window that has the focus.
    bool type(const QString &text);
    // Types lower-case letters and digits as a flood of keys, all sent at
    // once, faster than any player types them.
    bool typeBurst(const QString &text);
    // Moves the pointer to the point of the client area and clicks the left button.
    bool click(QPoint point);
    // Asks the window to close, as a window manager does.
    bool closeWindow();
    // Rings the bell from the test's own connection (to show bells are heard).
    void ringBell();

    // The times of the bells heard since startServer(), as serverTime() gives
    // them; waits up to timeoutMs for at least atLeast of them.
    QList<qint64> bells(int atLeast = 0, int timeoutMs = 0);
    // The times of the key presses that reached the program's window since
    // startProgram(), as the server stamped them on the events it sent; waits
    // up to timeoutMs for at least atLeast of them. The first of a game's is
    // its first strike, which the game's clock is counted from.
    QList<qint64> keyPresses(int atLeast = 0, int timeoutMs = 0);
    // Milliseconds since startServer() on the server's clock, with which the
    // server stamps each bell as it rings it.
    qint64 serverTime();

    // The client area as the screen shows it.
    QImage screenshot();
    // The first screenshot for which done holds and that the next screenshot
    // confirms (so no painting was under way); after the timeout the last one.
    QImage waitFor(const std::function<bool(const QImage &)> &done, int timeoutMs);
    // The client area once two screenshots in a row agree.
    QImage settledScreenshot(int timeoutMs = 10000);
    // The colour (0xRRGGBB) of a point of the client area, as the screen shows it.
    bool pixel(QPoint point, unsigned *rgb);

    // Waits for the program to end; false if it is still running.
    bool waitForExit(int timeoutMs);
    QProcess &program() { return m_program; }
    // What the program printed on stdout and stderr.
    QString programOutput() const;

    QString display() const { return m_display; }
    QRect windowGeometry() const { return m_window; } // the client area on the screen
    // The sizes of the icon on the program's window (_NET_WM_ICON), in order.
    QList<QSize> windowIconSizes();
    // The program window's WM_CLASS: its instance name and its class name,
    // by which desktops match it to its menu entry; empty where it has none.
    QStringList windowClass();
    QSize screenSize() const { return m_screen; }
    QString error() const { return m_error; }

private:
    bool listen();
    // Waits until done holds for the events taken in, or for the timeout.
    void takeEvents(const std::function<bool()> &done, int timeoutMs);
    QRect createPanel(const Panel &panel); // its strip
    bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    unsigned long serverClock(); // the server's time in ms, wrapping at 2^32
    QImage grab(const QRect &area);
    bool startProcess(QProcess &process, const QStringList &command, const QProcessEnvironment &environment);
    bool run(const QString &tool, const QStringList &arguments, QByteArray *output = nullptr, int timeoutMs = 10000);
    QString toolPath(const QString &tool);
    void stop(QProcess &process);
    bool fail(const QString &message);

    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_bus;
    QProcess m_program;
    QTemporaryDir m_runtimeDir;
    QProcessEnvironment m_environment; // the tools'
    QString m_display;
    QString m_busAddress;
    QString m_windowId;
    QRect m_window;
    QSize m_screen;
    _XDisplay *m_connection = nullptr;
    int m_xkbEventBase = 0;
    unsigned long m_clockWindow = 0; // its property changes read the server's clock
    unsigned long m_clockAtom = 0;
    unsigned long m_startTime = 0; // serverClock() at startServer()
    QList<qint64> m_bells;
    QList<qint64> m_keyPresses;
    QString m_error;
};
