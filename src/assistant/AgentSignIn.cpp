#include "assistant/AgentSignIn.h"

#include "assistant/AgentCommandLines.h"
#include "assistant/ChatFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>

#include <unistd.h>

namespace AgentSignIn {

namespace {

bool isClaude(ChatProvider provider)
{
    return provider.cliProvider() == ChatProvider::claude;
}

QString quoted(const QString &path)
{
    QString inner = path;
    inner.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

Status readStatus(ChatProvider provider, const QByteArray &output)
{
    const QString text = QString::fromUtf8(output);
    if (isClaude(provider)) {
        const QJsonDocument doc = QJsonDocument::fromJson(output);
        const QJsonValue loggedIn = doc.object().value(QStringLiteral("loggedIn"));
        if (!doc.isObject() || !loggedIn.isBool())
            return Status::undecided;
        return loggedIn.toBool() ? Status::signedIn : Status::signedOut;
    }
    if (text.contains(QStringLiteral("not logged in"), Qt::CaseInsensitive))
        return Status::signedOut;
    if (text.contains(QStringLiteral("logged in"), Qt::CaseInsensitive))
        return Status::signedIn;
    return Status::undecided;
}

Status status(ChatProvider provider, const QString &executable)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(isClaude(provider) ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                                            : QStringList{QStringLiteral("login"), QStringLiteral("status")});
    process.setEnvironment(AgentCommandLines::childEnvironmentList());
    process.setWorkingDirectory(chatFolder());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(10000))
        return Status::undecided;
    if (!process.waitForFinished(15000)) {
        const qint64 pid = process.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGTERM);
        if (!process.waitForFinished(2000) && pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.waitForFinished(1000);
        return Status::undecided;
    }
    return readStatus(provider, process.readAll());
}

QString scriptName(ChatProvider provider)
{
    return QStringLiteral("Sign in to ") + provider.cliProvider().agentName() + QStringLiteral(".command");
}

QString loginCommand(ChatProvider provider, const QString &executable)
{
    return quoted(executable) + (isClaude(provider) ? QStringLiteral(" auth login") : QStringLiteral(" login"));
}

QString scriptText(ChatProvider provider, const QString &executable)
{
    return QStringList{QStringLiteral("#!/bin/sh"), QStringLiteral("clear"), loginCommand(provider, executable),
                       QStringLiteral("echo"),
                       QStringLiteral("echo \"Done. You can close this window and go back to the notch.\"")}
               .join(QLatin1Char('\n'))
        + QLatin1Char('\n');
}

} // namespace AgentSignIn
