/*
 * Sends each diagnostic line to syslog, to standard error while that is switched on, and to a sink
 * if one is set. Once logQtMessages() has run, Qt's own messages take the same path, whatever
 * their severity.
 */
#include "platform/Log.h"
#include "platform/QtMessages.h"

#include "platform/TerminalText.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace {
std::atomic<bool> g_toStderr{true};
std::mutex g_sinkMutex;
std::function<void(const QString &)> g_sink;
} // namespace

void logLine(const QString &message)
{
    const QString line = QStringLiteral("Ombrel: ") + message;
    const QByteArray bytes = line.toUtf8();
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("ombrel", LOG_PID, LOG_USER); });
    // The fixed format keeps a "%" in the message from being read as a directive.
    syslog(LOG_NOTICE, "%s", bytes.constData());
    if (g_toStderr.load()) {
        // A name read from a data file may hold control characters; a terminal shows them.
        std::fprintf(stderr, "%s\n", visibleControls(line).toUtf8().constData());
        std::fflush(stderr);
    }
    // The sink runs with this non-recursive mutex held, so it must not call logLine() or
    // setLogSink() itself.
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink(line);
}

QString outputAsOneLine(const QString &output)
{
    constexpr qsizetype kMost = 400;
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    QString joined = lines.join(QStringLiteral(" \u00B7 "));
    // The mark counts towards the limit: 500 characters become 399 plus the ellipsis.
    if (joined.size() > kMost)
        joined = joined.left(kMost - 1) + QChar(0x2026);
    return joined;
}

void logQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) { logLine(message); });
}

void setLogToStandardError(bool enabled)
{
    g_toStderr.store(enabled);
}

void setLogSink(std::function<void(const QString &)> sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}
