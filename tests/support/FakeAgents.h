#pragma once

#include "TestEnvironment.h"

#include "agents/AgentExecutables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

// The stand-in agents of tests/fixtures/agents, put in the test home's ~/.local/bin. They
// record each run under ~/.fake-agent and print the stream written there.
class FakeAgents
{
public:
    explicit FakeAgents(const QString &home)
        : m_home(home)
        , m_dir(home + QStringLiteral("/.fake-agent"))
    {
        QDir().mkpath(m_dir);
        AgentExecutables::resetForTesting();
    }

    ~FakeAgents() { AgentExecutables::resetForTesting(); }

    void install(const QString &name)
    {
        const QString bin = m_home + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        // QFile::copy refuses to overwrite, so a copy from an earlier install has to go first.
        QFile::remove(bin + QLatin1Char('/') + name);
        QFile::copy(fixturesDir() + QStringLiteral("/agents/") + name, bin + QLatin1Char('/') + name);
        // The copy takes over the fixture's permissions, which need not let the owner run or
        // replace it.
        QFile::setPermissions(bin + QLatin1Char('/') + name,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        AgentExecutables::resetForTesting();
    }

    // The stream of the next runs (of run `run` only, when given).
    void stream(const QString &name, const QList<QByteArray> &lines, int run = 0)
    {
        // Each line gets its newline here, so `jsonLine` output goes in as it is. For "claude" the
        // bytes land in claude.out, or in claude.out.2 when `run` is 2.
        QByteArray bytes;
        for (const QByteArray &line : lines)
            bytes += line + '\n';
        write(name + QStringLiteral(".out") + (run > 0 ? QStringLiteral(".%1").arg(run) : QString()), bytes);
    }

    void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(m_dir + QLatin1Char('/') + file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    // A missing file reads as empty, so a run that never happened gives empty lists below.
    QByteArray read(const QString &file) const
    {
        QFile f(m_dir + QLatin1Char('/') + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The words of the N-th run of claude ("args") or codex ("cargs").
    QStringList words(int run, const QString &prefix = QStringLiteral("args")) const
    {
        // Every word ends in a NUL, so "-p\0hi\0" splits into "-p", "hi" and an empty rest. Only
        // that one rest is dropped; an empty last argument of the run survives.
        QStringList list = QString::fromUtf8(read(prefix + QStringLiteral(".%1").arg(run))).split(QChar(0));
        if (!list.isEmpty() && list.last().isEmpty())
            list.removeLast();
        return list;
    }

    QStringList environment(int run, const QString &prefix = QStringLiteral("env")) const
    {
        // Splits at newlines, so a value that contains one spreads over several entries.
        return QString::fromUtf8(read(prefix + QStringLiteral(".%1").arg(run))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Counts up to the first gap: with args.1, args.2 and args.4 the answer is 2.
    int runs(const QString &prefix = QStringLiteral("args")) const
    {
        int n = 0;
        while (QFile::exists(m_dir + QStringLiteral("/%1.%2").arg(prefix).arg(n + 1)))
            ++n;
        return n;
    }

    QString dir() const { return m_dir; }

private:
    QString m_home;
    QString m_dir;
};

inline QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Processes events, moving the test clock along in small steps, until the condition holds.
inline bool waitUntil(TestClock &clock, const std::function<bool()> &condition, int timeoutMs = 15000)
{
    // The deadline runs on real time, apart from `clock`. The condition is asked before the
    // deadline, so one that already holds returns true without processing events or moving the
    // clock.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clock.advance(50);
    }
    return true;
}
