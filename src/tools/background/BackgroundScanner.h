#pragma once

#include "platform/DesktopEntries.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class WindowCloser;

// Finds the person's apps that together keep the processor busy, from /proc, with the
// processor use sampled over a second; processes are grouped by their desktop app (else by
// executable name). Quitting asks the app's windows to close, else sends SIGTERM, and only to
// processes that are still the ones the scan saw. There are no simulators on this computer,
// so that list stays empty. Main thread only.
class BackgroundScanner final : public QObject
{
    Q_OBJECT

public:
    // What tells a process apart from a later one that got its pid.
    struct ProcessIdentity
    {
        qint32 pid = 0;
        quint64 startTime = 0;
        quint32 uid = 0;
        QString exe;

        friend bool operator==(const ProcessIdentity &, const ProcessIdentity &) = default;
    };

    struct BusyApp
    {
        QString name;
        double cpu = 0;
        QList<qint32> pids;
        std::optional<QString> bundlePath; // the app's desktop file
        QList<ProcessIdentity> processes;

        friend bool operator==(const BusyApp &, const BusyApp &) = default;
    };

    struct Simulator
    {
        QString udid;
        QString name;

        friend bool operator==(const Simulator &, const Simulator &) = default;
    };

    // One read of a process.
    struct Sample
    {
        ProcessIdentity identity;
        QString comm;
        quint64 ticks = 0; // user + system time, in clock ticks
    };

    struct Sources
    {
        QString procRoot = QStringLiteral("/proc");
        quint32 uid = 0;
        int sampleMs = 1000;
        long ticksPerSecond = 100;
        std::function<QList<DesktopEntry>()> entries = readDesktopEntries;
        // Runs between the two reads (a test changes its fake tree there); else the wait.
        std::function<void()> between;
        std::function<bool(qint32 pid, int signal)> kill;
    };

    static constexpr double defaultBusyCPU = 40.0;
    static constexpr qint64 rescanMs = 2000;

    BackgroundScanner(WindowCloser &closer, Sources sources, QObject *parent = nullptr);
    explicit BackgroundScanner(WindowCloser &closer, QObject *parent = nullptr);

    const QList<Simulator> &simulators() const { return m_simulators; }
    const QList<BusyApp> &busyApps() const { return m_busyApps; }
    bool scanning() const { return m_scanning; }
    double busyCPU() const { return m_busyCPU; }
    const QSet<QString> &protectedNames() const { return m_protectedNames; }

    void scan();
    void quit(const BusyApp &app);
    void shutdown(const QString &udid);
    void shutdownAll();

    // The pieces of a scan, for any thread.
    static QList<Sample> readProcesses(const QString &procRoot);
    static std::optional<ProcessIdentity> readIdentity(const QString &procRoot, qint32 pid);
    static QList<BusyApp> busyAppsFrom(const QList<Sample> &before, const QList<Sample> &after, double seconds,
                                       const Sources &sources, double threshold, const QList<DesktopEntry> &entries);
    bool isProtected(const QString &name) const;

Q_SIGNALS:
    void simulatorsChanged();
    void busyAppsChanged();
    void scanned();

private:
    WindowCloser &m_closer;
    Sources m_sources;
    QList<Simulator> m_simulators;
    QList<BusyApp> m_busyApps;
    bool m_scanning = false;
    double m_busyCPU = defaultBusyCPU;
    QSet<QString> m_protectedNames;
};
