/*
 * Decides what the chat views show and allow, and builds their short texts. Where a function takes
 * an AgentChat, it gathers the current provider's state into an input struct and passes that to
 * the overload holding the rule, so both give the same answer. In the functions that choose
 * between cases, the order of the checks is part of the rule: an earlier return wins over the
 * later ones.
 */
#include "ui/controls/ChatRules.h"

#include "platform/LaunchHooks.h"

#include <QFileInfo>

namespace ChatRules {

MainArea mainArea(const MainAreaInput &in)
{
    // Tested before hasCLI, so an empty team chat gets its welcome even without a CLI.
    if (in.provider == ChatProvider::team && in.empty)
        return MainArea::teamWelcome;
    // A signed-out agent shows its invitation to sign in, over an earlier conversation too: the
    // composer cannot send until it is signed in.
    const bool signedOut = in.readiness == Readiness::signIn;
    if (in.isHelper && in.hasCLI && !signedOut)
        return MainArea::assistantPage;
    // Only a signed-out helper gets this far with a CLI; the check above has taken the others.
    if (in.isHelper && in.hasCLI)
        return MainArea::ombrelWelcome;
    // Team is left out of the signed-out case, so a team chat that has messages goes on to its
    // bubbles.
    if (in.hasCLI && (in.empty || (signedOut && in.provider != ChatProvider::team)))
        return MainArea::emptyChat;
    if (in.hasCLI && in.provider == ChatProvider::team)
        return MainArea::bubbles;
    if (in.hasCLI)
        return MainArea::messages;
    return MainArea::notInstalled;
}

MainArea mainArea(const AgentChat &chat)
{
    MainAreaInput in;
    in.provider = chat.provider();
    in.isHelper = chat.isHelper();
    in.hasCLI = chat.hasCLI();
    in.empty = chat.state().conversation(chat.provider()).messages.isEmpty();
    if (const auto it = chat.state().readiness().find(chat.provider()); it != chat.state().readiness().end())
        in.readiness = *it;
    return mainArea(in);
}

bool hasText(const QString &draft)
{
    return !draft.trimmed().isEmpty();
}

bool canSend(const SendInput &in)
{
    // An unset readiness compares unequal to signIn, so a provider with no recorded entry does not
    // block sending.
    return hasText(in.draft) && in.hasCLI && !in.anyReplying && in.readiness != Readiness::signIn;
}

bool canSend(const AgentChat &chat)
{
    SendInput in;
    in.draft = chat.draft();
    in.hasCLI = chat.hasCLI();
    in.anyReplying = chat.state().replying().has_value();
    if (const auto it = chat.state().readiness().find(chat.provider()); it != chat.state().readiness().end())
        in.readiness = *it;
    return canSend(in);
}

ReturnAction returnAction(bool shift, bool canSend)
{
    if (shift)
        return ReturnAction::appendLineBreak;
    return canSend ? ReturnAction::send : ReturnAction::nothing;
}

QList<int> followKey(const ChatConversation &conversation, const std::optional<QString> &status, bool approval)
{
    const int last = conversation.messages.isEmpty() ? 0 : int(conversation.messages.last().text.size());
    // A last text of 12 characters, 3 messages, no status and no approval give {12, 3, -1, 0}. An
    // empty status gives 0, which keeps it distinct from none.
    return {last, int(conversation.messages.size()), status ? int(status->size()) : -1, approval ? 1 : 0};
}

int personWrote(const ChatConversation &conversation)
{
    int n = 0;
    for (const ChatMessage &m : conversation.messages)
        n += m.role == ChatRole::user ? 1 : 0;
    return n;
}

int bottomInset(bool hasMessages, bool underField, int composerHeight)
{
    // With messages and underField false, a composer 60 high gives 68; otherwise no space is kept.
    return hasMessages && !underField ? composerHeight + 8 : 0;
}

namespace {

bool streaming(const std::optional<QString> &status, const ChatMessage *last)
{
    // A reply counts as streaming once its last message has text and no status is set. `last` may
    // be null, so it is tested before it is read.
    return !status && last && !last->text.isEmpty();
}

} // namespace

TrailingRow trailingRow(bool replying, bool runsClaude, bool approval, const std::optional<QString> &status,
                        const ChatMessage *last)
{
    if (!replying)
        return TrailingRow::none;
    // An approval outranks the activity row, but only where runsClaude holds; elsewhere the flag
    // is ignored and status and text decide.
    if (runsClaude && approval)
        return TrailingRow::approval;
    return streaming(status, last) ? TrailingRow::none : TrailingRow::activity;
}

TrailingRow assistantTrailingRow(bool replying, bool approval, const std::optional<QString> &status,
                                 const ChatMessage *last)
{
    return trailingRow(replying, true, approval, status, last);
}

QString confinementNote(ChatProvider provider, const QString &unconfined)
{
    return provider == ChatProvider::chatGPT ? QString() : unconfined;
}

QString emptyChatTitle(ChatProvider provider, std::optional<Readiness> readiness, const std::optional<QString> &folder)
{
    if (readiness == Readiness::signIn)
        return QStringLiteral("Sign in to ") + provider.agentName() + QStringLiteral(" once");
    // Only the last part of the path is named: /home/me/site reads as "site".
    if (folder && !folder->isEmpty())
        return QStringLiteral("Ask ") + provider.title() + QStringLiteral(" to work on ") + QFileInfo(*folder).fileName();
    return QStringLiteral("Ask ") + provider.title() + QStringLiteral(" anything");
}

QString branchNote(const ChatConversation &conversation, ChatProvider provider)
{
    if (!conversation.title)
        return {};
    QString name;
    if (provider == ChatProvider::team)
        name = conversation.teammateForkFrom ? QStringLiteral("ChatGPT") : QStringLiteral("Claude");
    else
        name = provider.title();
    return QStringLiteral("From \u201C") + *conversation.title + QStringLiteral("\u201D · its own branch, the original stays in ")
        + name;
}

QString placeholder(ChatProvider provider)
{
    if (provider == ChatProvider::ombrel)
        return QStringLiteral("What do you need done on your computer?");
    return QStringLiteral("Message ") + provider.title();
}

QString elapsedText(qint64 seconds)
{
    // A negative span counts as 0. 3905 seconds split into 1, 5 and 5 and read 1:05:05, while 65
    // seconds read 1:05, since the leading unit is not padded.
    seconds = std::max<qint64>(0, seconds);
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString downloadPage(ChatProvider provider)
{
    const bool claude = provider == ChatProvider::claude || provider == ChatProvider::ombrel;
    const auto page = claude ? LaunchHooks::claudeDownloadPage() : LaunchHooks::chatGPTDownloadPage();
    // A page that is set but empty counts as none, so the default is used.
    if (page && !page->isEmpty())
        return *page;
    return claude ? QStringLiteral("https://www.npmjs.com/package/@anthropic-ai/claude-code")
                  : QStringLiteral("https://www.npmjs.com/package/@openai/codex");
}

} // namespace ChatRules
