/*
 * Sets up monitors and the pointer on a running X display by calling xrandr and xdotool, one
 * process per step. split and movePointer only build arguments; run executes them against the
 * given display and turns a failure into a text in *error.
 */
#include "monitors.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace monitors {

namespace {

// *error is written only on failure, so it must not be null. The merged channels put the tool's
// complaints into that text.
bool run(const QString &display, const QString &tool, const QStringList &arguments, QString *error)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        *error = QStringLiteral("%1 is not installed: scripts/install-deps installs what the tests need").arg(tool);
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    // A tool that cannot be started fails here too, as waitForFinished then returns false.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("`%1 %2` failed: %3")
                     .arg(tool, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

// RandR's form of a monitor's geometry: width/mm x height/mm + x + y, at 96 dpi.
QString randrGeometry(const QRect &box)
{
    // An inch is 25.4 mm, so a pixel is 25.4/96 = 254/960 mm. Whole numbers round down: 1024
    // pixels give 270 and 768 give 203, so that monitor at the origin reads 1024/270x768/203+0+0.
    const auto millimetres = [](int pixels) { return pixels * 254 / 960; };
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(box.width())
        .arg(millimetres(box.width()))
        .arg(box.height())
        .arg(millimetres(box.height()))
        .arg(box.x())
        .arg(box.y());
}

} // namespace

bool split(const QString &display, const QList<Monitor> &layout, QString *error)
{
    // Xvfb's one output is called "screen", and its monitor goes once a new
    // monitor takes the output; the others have no output of their own.
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const Monitor &monitor = layout[i];
        // A leading asterisk makes the monitor primary for xrandr.
        const QString name = monitor.primary ? QLatin1Char('*') + monitor.name : monitor.name;
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        if (!run(display, QStringLiteral("xrandr"),
                 {QStringLiteral("--setmonitor"), name, randrGeometry(monitor.geometry), output}, error))
            return false;
    }
    return true;
}

// With --sync the pointer has moved by the time this returns, so a program started next finds it
// there.
bool movePointer(const QString &display, QPoint point, QString *error)
{
    return run(
        display, QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()), QString::number(point.y())},
        error);
}

} // namespace monitors
