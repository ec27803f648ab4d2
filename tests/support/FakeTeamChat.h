/*
 * Holds the chats in a list and makes one room per chat id, each of which is given this object as
 * its chat. Changes find their chat by id and are counted in `stores`, so a test can tell a real
 * change from one that was refused or found no chat. A test sets the public fields, drives room(),
 * then reads the counters and the recorded events. The first chat's id is kept apart because the
 * front of the list moves when chats are inserted.
 */
#pragma once

#include "agents/AgentExecutables.h"
#include "assistant/AgentCommandLines.h"
#include "agents/TeamChat.h"
#include "team/TeamRoom.h"

#include <QDir>
#include <QObject>
#include <QSet>

#include <map>
#include <memory>

// The few chat operations a team room uses, over an in-memory list of team chats; executables
// are the real search (tests install fake agents), sign-in and compacting are set by hand.
class FakeTeamChat final : public QObject, public TeamChat
{
public:
    explicit FakeTeamChat(const QString &folder)
        : m_folder(folder)
    {
        ChatConversation first;
        first.id = QUuid::createUuid();
        m_firstID = *first.id;
        chats.append(first);
    }

    // The chat made first (chats a room opens go in front of it).
    QUuid firstID() const { return m_firstID; }

    // Without an id the front chat is given; an unknown id gives a default-made conversation, not
    // an error. The result is a copy, so changes to it count only once they are stored.
    ChatConversation teamChatByID(const std::optional<QUuid> &id) const override
    {
        for (const ChatConversation &c : chats) {
            if (!id || c.id == id)
                return c;
        }
        return {};
    }
    // Replaces the whole chat; an unknown id changes nothing and is not counted. Unlike in
    // teamChatByID, no id does not mean the front chat: it matches only a chat whose own id is
    // unset.
    void storeTeamChat(ChatConversation conversation, const std::optional<QUuid> &id) override
    {
        for (ChatConversation &c : chats) {
            if (c.id == id) {
                c = conversation;
                ++stores;
                return;
            }
        }
    }
    void editTeamChat(const std::optional<QUuid> &id, const std::function<bool(ChatConversation &)> &edit) override
    {
        for (ChatConversation &c : chats) {
            if (c.id == id) {
                // The edit works on the listed chat itself; its answer only decides whether the
                // change is counted.
                if (edit(c))
                    ++stores;
                return;
            }
        }
    }
    void growTeamReply(const std::optional<QUuid> &id, const std::function<bool(ChatConversation &)> &edit) override
    {
        // The difference is 1 when the edit was accepted and 0 when it was refused or no chat
        // matched, so an accepted growth raises both counters.
        const int before = stores;
        editTeamChat(id, edit);
        quietStores += stores - before;
    }
    void save() override { ++saves; }
    void postTeamError(const QString &text, std::optional<ChatProvider>, const std::optional<QUuid> &chatID) override
    {
        errors.append(text);
        ChatConversation c = teamChatByID(chatID);
        c.messages.append(ChatMessage::make(ChatRole::error, text));
        storeTeamChat(c, chatID);
    }
    bool compacting() const override { return isCompacting; }
    std::optional<QString> executable(ChatProvider provider) const override
    {
        return missing.contains(provider) ? std::nullopt : AgentExecutables::executable(provider);
    }
    bool waitsForSignIn(ChatProvider provider) const override { return signIn.contains(provider); }
    QString teamChatFolder() const override
    {
        QDir().mkpath(m_folder);
        return m_folder;
    }
    QMap<QString, QString> agentEnvironment() const override { return AgentCommandLines::childEnvironment(); }
    void setClaudeUsage(const AgentModels::Usage &usage) override { claudeUsage = usage; }
    void insertTeamChat(const ChatConversation &conversation) override { chats.prepend(conversation); }
    TeamRoom &teamRoom(const QUuid &id) override
    {
        auto &room = rooms[id];
        // Made on the first request for an id and kept in `rooms`, so later calls give the same
        // room with its state.
        if (!room) {
            room = std::make_unique<TeamRoom>();
            room->setChat(this);
            room->chatID = id;
        }
        return *room;
    }

    // The room of the first chat, with its events and busy reports recorded.
    TeamRoom &room()
    {
        TeamRoom &r = teamRoom(firstID());
        // Installed once. If a test has put its own handler on onEvent beforehand, that one stays
        // and busy reports are not recorded here either.
        if (!r.onEvent) {
            r.onEvent = [this](const TeamRoom::Event &event) { events.append(event); };
            r.onBusy = [this](bool busy) { busyReports.append(busy); };
        }
        return r;
    }
    ChatConversation conversation() const { return teamChatByID(firstID()); }
    void setMembers(const QList<TeamMember> &members)
    {
        // The front of the list, which is the first chat only until insertTeamChat puts another
        // before it.
        chats.first().members = members;
    }

    QList<ChatConversation> chats;
    QStringList errors;
    QSet<ChatProvider> missing;
    QSet<ChatProvider> signIn;
    bool isCompacting = false;
    int stores = 0;
    // Edits told as a grown reply, of which the chat tells its listeners nothing.
    int quietStores = 0;
    int saves = 0;
    std::optional<AgentModels::Usage> claudeUsage;
    QList<TeamRoom::Event> events;
    QList<bool> busyReports;
    std::map<QUuid, std::unique_ptr<TeamRoom>> rooms;

private:
    QString m_folder;
    QUuid m_firstID;
};

inline TeamMember teamMember(const QString &id, TeamMember::Kind kind, const QString &name,
                             const std::optional<QString> &command = std::nullopt)
{
    TeamMember m;
    m.id = id;
    m.kind = kind;
    m.name = name;
    m.style = QStringLiteral("classic");
    m.ground = QStringLiteral("pastel");
    m.command = command;
    return m;
}
