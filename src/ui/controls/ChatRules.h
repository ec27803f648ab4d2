#pragma once

#include "assistant/AgentChat.h"

#include <QList>
#include <QString>

#include <optional>

// The chat views' decisions as pure functions of what the chat holds, so each can be tested
// without a widget.
namespace ChatRules {

// What the chat card shows above its composer.
enum class MainArea { teamWelcome, assistantPage, ombrelWelcome, emptyChat, bubbles, messages, notInstalled };

struct MainAreaInput
{
    ChatProvider provider = ChatProvider::claude;
    bool isHelper = false;
    bool hasCLI = false;
    bool empty = true;
    // The provider's recorded readiness (the Assistant's: the entry for ombrel), when there is one.
    std::optional<Readiness> readiness;
};

MainArea mainArea(const MainAreaInput &input);
MainArea mainArea(const AgentChat &chat);

struct SendInput
{
    QString draft;
    bool hasCLI = false;
    // Any reply of this chat, whichever provider.
    bool anyReplying = false;
    // The provider's recorded readiness; none counts as fine.
    std::optional<Readiness> readiness;
};

bool hasText(const QString &draft);
bool canSend(const SendInput &input);
bool canSend(const AgentChat &chat);

// Return in the composer: Shift adds a line break at the end of the draft; otherwise it sends
// when sending is possible. Either way the field never inserts the line break itself.
enum class ReturnAction { appendLineBreak, send, nothing };
ReturnAction returnAction(bool shift, bool canSend);

// The message lists' follow key: last text length, message count, status length (-1 without
// one), and whether an approval waits.
QList<int> followKey(const ChatConversation &conversation, const std::optional<QString> &status, bool approval);
int personWrote(const ChatConversation &conversation);

// The space the list keeps free under its last row for the composer.
int bottomInset(bool hasMessages, bool underField, int composerHeight);

// The row after the messages while a reply runs in the Agents tab's list.
enum class TrailingRow { none, approval, activity };
TrailingRow trailingRow(bool replying, bool runsClaude, bool approval, const std::optional<QString> &status,
                        const ChatMessage *last);
// The same for the Assistant's list, where the approval shows for its one provider.
TrailingRow assistantTrailingRow(bool replying, bool approval, const std::optional<QString> &status,
                                 const ChatMessage *last);

// The empty chat's title line.
// The line under a ready chat of a Claude agent when its commands cannot be confined here
// (`unconfined` is Confinement's sentence): none for Codex, which confines its own, or when they can.
QString confinementNote(ChatProvider provider, const QString &unconfined);
QString emptyChatTitle(ChatProvider provider, std::optional<Readiness> readiness,
                       const std::optional<QString> &folder);
// "From “…” · its own branch, the original stays in …".
QString branchNote(const ChatConversation &conversation, ChatProvider provider);
// The composer's placeholder.
QString placeholder(ChatProvider provider);

// The time a running piece of work has taken: "4:07", and with hours "1:02:03".
QString elapsedText(qint64 seconds);

// The download pages (settings, with these defaults).
QString downloadPage(ChatProvider provider);

} // namespace ChatRules
