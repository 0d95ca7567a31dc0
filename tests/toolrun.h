#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A command-line tool run to its end, for the tests that check what the
// build installs and packages.
struct ToolRun {
    int exitCode = -1;
    QString output; // what it printed: standard output, then standard error
};

inline ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    return {process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Starts an installed program on the offscreen platform and ends it again:
// empty when it was still running after three seconds (a game never ends by
// itself), else what went wrong.
inline QString startFailure(const QString &program)
{
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.start(program, QStringList());
    if (!game.waitForStarted())
        return game.errorString();
    if (game.waitForFinished(3000)) {
        return QStringLiteral("exit code %1: %2").arg(game.exitCode()).arg(QString::fromLocal8Bit(game.readAll()));
    }
    game.terminate();
    if (!game.waitForFinished(10000))
        return QStringLiteral("did not end when told to");
    return {};
}
