/*
 * Gives the wording and small display rules for the AI connection, computed from the arguments
 * alone with no state kept. The switches have no default, so a value that matches no case gives
 * empty text or an empty list. The hint for a target reuses the line for its off state under
 * several statuses, so a change to that line shows in more than one place.
 */
#include "command/AIConnectTexts.h"

namespace AIConnectTexts {

using Target = AIConnect::Target;
using Status = AIConnect::Status;

QString name(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return QStringLiteral("Claude app");
    case Target::claudeCode:
        return QStringLiteral("Claude Code");
    case Target::codex:
        return QStringLiteral("ChatGPT \u00B7 Codex");
    }
    return {};
}

namespace {

QString offLine(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return QStringLiteral("The chat in the Claude app.");
    case Target::claudeCode:
        return QStringLiteral("In the terminal and the Claude app's Code tab.");
    case Target::codex:
        return QStringLiteral("Codex, in the ChatGPT app and the terminal.");
    }
    return {};
}

} // namespace

QString hint(Target target, Status status)
{
    switch (status) {
    case Status::missing:
        return QStringLiteral("Not on this computer.");
    case Status::off:
        return offLine(target);
    case Status::on:
        // The two desktop apps need a restart step that Claude Code does not. Their texts repeat
        // the sentence from offLine, so both places must change together.
        if (target == Target::claudeApp)
            return QStringLiteral("The chat in the Claude app. Quit and reopen Claude once, then ask.");
        if (target == Target::codex)
            return QStringLiteral("Codex, in the ChatGPT app and the terminal. Quit and reopen ChatGPT once, then ask.");
        return offLine(target);
    case Status::byHand:
        return offLine(target) + QStringLiteral(" Set up already.");
    }
    return {};
}

QStringList appIdentifiers(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return {QStringLiteral("com.anthropic.claudefordesktop")};
    case Target::claudeCode:
        return {QStringLiteral("com.apple.Terminal")};
    case Target::codex:
        return {QStringLiteral("com.openai.codex"), QStringLiteral("com.openai.chat")};
    }
    return {};
}

QString footer(const std::optional<QString> &problem, bool anyClientFound)
{
    // This tests whether a problem is present, not whether it has text: an empty string still wins
    // over the other two footers.
    if (problem)
        return *problem;
    if (anyClientFound)
        return QStringLiteral("Nothing extra leaves your computer: your AI runs Ombrel's notch command here, as you could. "
                              "ChatGPT's regular chat can't reach apps on a computer; Codex in the ChatGPT app can.");
    return QStringLiteral("Install Claude or ChatGPT on this computer, then come back here.");
}

bool offersDisconnect(bool isConnected, bool hasCommand, const QList<Status> &statuses)
{
    // An empty list contains no off status, so the first two conditions decide alone. A missing
    // target does not hold the button back.
    return isConnected && hasCommand && !statuses.contains(Status::off);
}

} // namespace AIConnectTexts
