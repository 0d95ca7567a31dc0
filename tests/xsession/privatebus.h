#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

// A D-Bus daemon of a test's own, in a folder of its own, with connections
// of the test's to it under the names given: a bus that no desktop and no
// other test shares.
class PrivateBus
{
public:
    explicit PrivateBus(QStringList connectionNames)
        : m_connectionNames(std::move(connectionNames))
    {
    }

    ~PrivateBus()
    {
        for (const QString &name : m_connectionNames)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Starts the daemon and connects; false where either fails.
    bool start()
    {
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--address=unix:dir=") + m_dir.path(), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromLocal8Bit(m_daemon.readLine().trimmed());
        for (const QString &name : m_connectionNames) {
            if (!QDBusConnection::connectToBus(m_address, name).isConnected())
                return false;
        }
        return true;
    }

    QString address() const { return m_address; }

private:
    QStringList m_connectionNames;
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};
