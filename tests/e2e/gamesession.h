#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The game played from outside, as a person plays it: an X server of its own
// (Xvfb) with the built program in it, real keys and pointer clicks through
// XTest (xdotool), screenshots through ImageMagick's import, and the bells
// counted by bellwatch. Everything it starts ends with it, also when a check
// fails halfway, and with the test process if that dies.
//
// The operations return false (or a null image) on a failure of the set-up
// or of a tool, and error() says what went wrong.
class GameSession
{
public:
    GameSession();
    ~GameSession();
    Q_DISABLE_COPY_MOVE(GameSession)

    // Starts Xvfb on a free display, then the program; waits until its
    // window is mapped and gives it the keyboard focus.
    bool start(const QString &program);

    // Starts bellwatch and waits until it listens.
    bool watchBells(const QString &bellwatch);

    // Types the text with real key events to the window that has the focus.
    bool type(const QString &text);

    // Moves the pointer to the point of the client area and clicks the left button.
    bool click(QPoint point);

    // The client area as the screen shows it.
    QImage screenshot();

    // The first screenshot for which done holds and that the next screenshot
    // confirms (so no painting was under way); after the timeout the last one.
    QImage waitFor(const std::function<bool(const QImage &)> &done, int timeoutMs);

    // The client area once two screenshots in a row agree.
    QImage settledScreenshot(int timeoutMs = 10000);

    // CLOCK_MONOTONIC times in nanoseconds of the bells heard so far; waits
    // up to timeoutMs for at least atLeast of them.
    QList<qint64> bells(int atLeast, int timeoutMs);

    QString display() const { return m_display; }
    QRect windowGeometry() const { return m_window; } // the client area on the screen
    QSize screenSize() const { return m_screen; }
    QString error() const { return m_error; }

    // The time on the clock that bellwatch stamps the bells with.
    static qint64 monotonicNanoseconds();

private:
    bool startServer();
    bool startProcess(QProcess &process, const QString &tool, const QStringList &arguments);
    bool run(const QString &tool, const QStringList &arguments, QByteArray *output = nullptr,
             int timeoutMs = 10000);
    QString toolPath(const QString &tool);
    void stop(QProcess &process);
    bool fail(const QString &message);

    QProcess m_server;
    QProcess m_game;
    QProcess m_bellwatch;
    QTemporaryDir m_runtimeDir;
    QProcessEnvironment m_environment;
    QString m_display;
    QString m_windowId;
    QRect m_window;
    QSize m_screen;
    QList<qint64> m_bells;
    QString m_error;
};
