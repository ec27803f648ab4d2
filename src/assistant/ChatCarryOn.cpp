// Carrying on the person's own sessions of the agents in a chat, a long one compacted first.
#include "assistant/ChatCarryOn.h"

#include "agents/AgentExecutables.h"
#include "agents/ChatRooms.h"
#include "assistant/ChatTranscripts.h"
#include "assistant/InBackground.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"

#include <QFileInfo>

namespace {

// In bytes of the transcript file, used when LaunchHooks gives no positive limit; a file of
// exactly this size is not compacted, since the test is strictly greater.
constexpr qint64 kLongTranscript = 1500000;
// In characters, counted from the end of the joined transcript text.
constexpr int kContextLimit = 8000;

} // namespace

ChatCarryOn::ChatCarryOn(ChatState &state, ChatRooms &rooms, ChatOwner owner, std::function<void(Provider)> showProvider)
    : m_state(state)
    , m_rooms(rooms)
    , m_owner(std::move(owner))
    , m_showProvider(std::move(showProvider))
{
}

// Puts the new conversation in the state and saves it first, then starts up to two background
// jobs: compacting a long Claude session and reading the transcript. They may finish in either
// order. Each callback reads the state afresh and changes only its own fields (session ids there,
// messages and member context here), so neither overwrites the other's result.
void ChatCarryOn::start(const AgentSession &session, bool asTeam)
{
    // Compacting counts as busy too, so a second session can't be carried on while the first one's
    // compaction is still running.
    if (!session.resumeID || m_state.replying() || m_state.compacting())
        return;
    // Checked before the provider is switched or a chat made, so a refused id leaves the state as
    // it was.
    const QString resumeID = *session.resumeID;
    // The id comes from another program's files and reaches a path and a command word.
    if (!ChatTranscripts::isSafeSessionID(resumeID)) {
        logLine(QStringLiteral("carry-on: refused a session id that is not a plain name"));
        return;
    }
    const bool claudeSession = session.app == AgentSession::App::claude;
    const Provider sessionProvider = claudeSession ? Provider::claude : Provider::chatGPT;
    const Provider target = asTeam ? Provider(Provider::team) : sessionProvider;
    m_showProvider(target);
    // A folder that no longer exists is left out of the chat; the transcript lookups below still
    // use session.cwd, because the transcript's path is built from that text.
    const std::optional<QString> folder =
        session.cwd && QFileInfo(*session.cwd).isDir() ? session.cwd : std::nullopt;
    std::optional<qsizetype> continuing;
    std::optional<QUuid> newTeamID;
    if (asTeam) {
        QList<TeamMember> members = m_rooms.freshMembers(m_state.currentRoomID());
        const TeamMember::Kind kind = claudeSession ? TeamMember::Kind::claude : TeamMember::Kind::codex;
        // Only the first member of the session's kind forks from it. With no such member
        // `continuing` stays empty, and every member gets the transcript as context instead.
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (members.at(i).kind == kind) {
                continuing = i;
                members[i].forkFrom = resumeID;
                break;
            }
        }
        Conversation chat;
        chat.id = QUuid::createUuid();
        chat.folder = folder;
        chat.title = session.title;
        chat.members = members;
        newTeamID = chat.id;
        QList<Conversation> chats = m_state.teamChats();
        chats.prepend(chat);
        // Makes the new chat the current one; addressEveryone comes after it, when the id it is
        // given belongs to a stored chat.
        m_state.setTeamChats(chats, chat.id);
        m_rooms.addressEveryone(*chat.id);
    } else {
        // Replaces the provider's whole thread. The empty message list is also what the import at
        // the end checks before it fills in the transcript.
        Conversation fresh;
        fresh.folder = folder;
        fresh.forkFrom = resumeID;
        fresh.title = session.title;
        m_state.setConversation(fresh, sessionProvider);
    }
    // Saved before the background work, so the chat and its forkFrom are kept even if neither job
    // delivers anything.
    m_owner.save();

    if (claudeSession && session.cwd) {
        const auto limit = LaunchHooks::longTranscriptBytes();
        const qint64 threshold = limit && *limit > 0 ? *limit : kLongTranscript;
        // A missing transcript has size 0, which is never above the positive threshold, so it is
        // not compacted.
        if (ChatTranscripts::transcriptSize(resumeID, *session.cwd) > threshold) {
            m_state.setCompacting(true);
            const auto executable = AgentExecutables::executable(Provider::claude);
            if (!executable) {
                // Without the executable the flag must be taken back here, because
                // finishCompaction, which otherwise clears it, will not run. The chat keeps its
                // forkFrom and carries on from the uncompacted session.
                m_state.setCompacting(false);
            } else {
                const QString path = *executable;
                const QString cwd = *session.cwd;
                inBackground<std::optional<QString>>(
                    m_owner.object, [path, resumeID, cwd] { return ChatTranscripts::compactFork(path, resumeID, cwd); },
                    [this, asTeam, target, resumeID, newTeamID, continuing](const std::optional<QString> &id) {
                        finishCompaction(id, asTeam, target, resumeID, newTeamID, continuing);
                    });
            }
        }
    }

    const std::optional<QString> cwd = session.cwd;
    const QString title = session.title;
    std::optional<QString> continuingID;
    // Looked up on this thread, while the chat just made is still current; the background job gets
    // a copy and does not touch the state.
    if (asTeam && continuing)
        continuingID = m_state.teamChat().membersOrDefault().at(*continuing).id;
    // What the background job hands back: the messages to show, and the same dialogue as plain
    // text for the team members who don't hold the session.
    struct Imported
    {
        QList<Message> messages;
        QString context;
    };
    inBackground<Imported>(
        m_owner.object,
        [claudeSession, resumeID, cwd, asTeam, continuingID] {
            Imported imported;
            imported.messages = claudeSession ? ChatTranscripts::readClaudeTranscript(resumeID, cwd)
                                              : ChatTranscripts::readCodexTranscript(resumeID);
            QStringList parts;
            for (Message &message : imported.messages) {
                // In a team chat a reply needs its author and member, so that it shows as the
                // continuing member's words.
                if (asTeam && message.role == ChatRole::assistant) {
                    message.author = claudeSession ? Provider::claude : Provider::chatGPT;
                    message.memberID = continuingID;
                }
                const QString speaker = message.role == ChatRole::user
                    ? QStringLiteral("The person") : (claudeSession ? QStringLiteral("Claude") : QStringLiteral("Codex"));
                parts.append(speaker + QStringLiteral(": ") + message.text);
            }
            imported.context = parts.join(QStringLiteral("\n\n"));
            return imported;
        },
        [this, target, title, asTeam, continuing](const Imported &imported) {
            Conversation c = m_state.conversation(target);
            // Reading takes time, and the person may have changed chats or sent a message
            // meanwhile. The transcript goes only into a chat that still has this title and no
            // messages.
            if (c.title != title || !c.messages.isEmpty())
                return;
            c.messages = imported.messages;
            if (asTeam && !imported.context.isEmpty()) {
                QList<TeamMember> members = c.membersOrDefault();
                for (qsizetype i = 0; i < members.size(); ++i) {
                    // The continuing member already has the history through the session it forks
                    // from.
                    if (continuing && i == *continuing)
                        continue;
                    // Keeps the newest end, and may start in the middle of a message: twelve
                    // messages of 1,200 characters make over 14,400, of which the last 8,000 stay.
                    members[i].context = imported.context.right(kContextLimit);
                }
                c.members = members;
            }
            m_state.setConversation(c, target);
            m_owner.save();
        });
}

// Swaps the fork source for the compacted session. Without an id only the flag is cleared, and
// forkFrom stays, so the next turn can still fork from the original session.
void ChatCarryOn::finishCompaction(const std::optional<QString> &sessionID, bool team, Provider target,
                                 const QString &resumeID, const std::optional<QUuid> &teamChatID,
                                 std::optional<qsizetype> continuing)
{
    m_state.setCompacting(false);
    if (!sessionID)
        return;
    if (team) {
        QList<Conversation> chats = m_state.teamChats();
        for (Conversation &chat : chats) {
            // Found by id, not by being current, since the person may have opened another team
            // chat during the compaction; that choice is kept when the list is stored.
            if (chat.id != teamChatID)
                continue;
            if (!chat.members || !continuing || *continuing >= chat.members->size())
                return;
            (*chat.members)[*continuing].sessionID = sessionID;
            (*chat.members)[*continuing].forkFrom.reset();
            m_state.setTeamChats(chats, m_state.teamChatID());
            m_owner.save();
            return;
        }
        return;
    }
    Conversation c = m_state.conversation(target);
    // If the thread no longer forks from this session, the compacted id belongs to a conversation
    // that has been replaced, and is dropped.
    if (c.forkFrom == resumeID) {
        c.sessionID = sessionID;
        c.forkFrom.reset();
        m_state.setConversation(c, target);
    }
    m_owner.save();
}

// Compacts under the same session id, without a fork. `completion` gets nothing on failure; when
// the executable is missing it is called before this method returns, so a caller must be ready for
// that.
void ChatCarryOn::tidyTeamSession(const QString &sessionID, const QString &folder,
                                std::function<void(const std::optional<QString> &)> completion)
{
    const auto executable = AgentExecutables::executable(Provider::claude);
    if (!executable) {
        completion(std::nullopt);
        return;
    }
    const QString path = *executable;
    inBackground<std::optional<QString>>(
        m_owner.object, [path, sessionID, folder] { return ChatTranscripts::compactInPlace(path, sessionID, folder); },
        [completion](const std::optional<QString> &id) { completion(id); });
}
