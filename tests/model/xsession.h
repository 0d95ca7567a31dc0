#pragma once

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

struct _XDisplay;

// The real program as a process on an X server of its own (Xvfb), for the
// tests that need the whole process: the files it touches, its exit status,
// its bells. Keys and clicks are real X input (xdotool, through XTest); the
// bells are XKB bell events seen on a connection of the test's own; the
// window is closed the way a window manager closes it, with WM_DELETE_WINDOW.
// Everything started here ends with the session.
//
// The operations return false on a failure of the set-up or of a tool, and
// error() says what went wrong.
class XSession
{
public:
    XSession();
    ~XSession();
    Q_DISABLE_COPY_MOVE(XSession)

    // Starts Xvfb on a free display and listens for bells on it.
    bool startServer();

    // Starts the program (or a wrapper command ending in it) in `environment`,
    // with DISPLAY added, in the folder `workingDirectory`; waits for the
    // window KEY-FRENZY and gives it the keyboard focus.
    bool startProgram(const QString &program, const QStringList &arguments,
                      QProcessEnvironment environment, const QString &workingDirectory);

    // Real key strokes to the window with the focus.
    bool type(const QString &text);
    // Moves the pointer to the point of the window's client area and clicks.
    bool click(QPoint point);
    // Asks the window to close, as a window manager does.
    bool closeWindow();
    // Rings the bell from the test's own connection (to show bells are heard).
    void ringBell();

    // The bells heard so far; waits up to timeoutMs for at least `atLeast`.
    int bells(int atLeast = 0, int timeoutMs = 0);

    // The colour of a point of the client area, as the screen shows it.
    bool pixel(QPoint point, unsigned *rgb);

    // Waits for the program to end; false if it is still running.
    bool waitForExit(int timeoutMs);
    QProcess &program() { return m_program; }
    QString programOutput();

    QString error() const { return m_error; }

private:
    bool run(const QString &tool, const QStringList &arguments, QByteArray *output = nullptr, int timeoutMs = 10000);
    bool fail(const QString &message);
    void stop(QProcess &process);

    QProcess m_server;
    QProcess m_program;
    QString m_display;
    QString m_windowId;
    QRect m_window;
    _XDisplay *m_connection = nullptr;
    int m_xkbEventBase = 0;
    int m_bells = 0;
    QString m_error;
};
