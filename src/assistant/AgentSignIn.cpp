/*
 * Asks an agent's command-line program whether the person is signed in, and builds the shell
 * script that signs them in. A check runs the program with its status words and hands the output
 * to a parser, which answers undecided whenever the output settles nothing. The script wraps the
 * quoted login command in a small terminal session. Nothing is kept between calls; the provider's
 * CLI alone decides which wording and which output format apply.
 */
#include "assistant/AgentSignIn.h"

#include "assistant/AgentCommandLines.h"
#include "platform/ProcessRunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace AgentSignIn {

namespace {

bool isClaude(ChatProvider provider)
{
    return provider.cliProvider() == ChatProvider::claude;
}

QString quoted(const QString &path)
{
    QString inner = path;
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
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
        // Output that isn't a JSON object, or lacks a boolean here, is no answer; reading it as
        // signed out would ask for a needless sign-in.
        if (!doc.isObject() || !loggedIn.isBool())
            return Status::undecided;
        return loggedIn.toBool() ? Status::signedIn : Status::signedOut;
    }
    // Tested first, because "not logged in" also contains "logged in".
    if (text.contains(QStringLiteral("not logged in"), Qt::CaseInsensitive))
        return Status::signedOut;
    if (text.contains(QStringLiteral("logged in"), Qt::CaseInsensitive))
        return Status::signedIn;
    return Status::undecided;
}

Status status(ChatProvider provider, const QString &executable, const QString &workingFolder)
{
    ProcessOptions options;
    options.environment = AgentCommandLines::childEnvironmentList();
    options.workingFolder = workingFolder;
    const QStringList words = isClaude(provider) ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                                                 : QStringList{QStringLiteral("login"), QStringLiteral("status")};
    const ProcessResult result = ProcessRunner::run(executable, words, 15.0, options).result();
    // Other exit codes still have their output read, so a command that fails while printing a
    // clear answer counts.
    if (result.status == -1 || result.timedOut)
        return Status::undecided;
    return readStatus(provider, result.output.toUtf8());
}

QString scriptName(ChatProvider provider)
{
    return QStringLiteral("Sign in to ") + provider.cliProvider().agentName() + QStringLiteral(".sh");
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

bool mentionsSignIn(const QString &text)
{
    // Compiled once and reused. The word boundaries keep "4012" from matching as 401.
    static const QRegularExpression words(
        QStringLiteral(R"(\b(authenticate|log in|login|logged in|sign in|401|unauthorized|oauth)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

} // namespace AgentSignIn
