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
