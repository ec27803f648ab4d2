#pragma once

#include "agents/ChatRooms.h"

#include <memory>

// The rooms of one chat's team chats, each made on first use with the hooks of the team's tools
// (browser, screen, project files), and the browser panel beside the team chat.
class TeamRooms final : public ChatRooms
{
public:
    explicit TeamRooms(ChatRoomsHost host);
    ~TeamRooms() override;

    TeamRoom &room(const QUuid &id) override;
    const std::map<QUuid, std::unique_ptr<TeamRoom>> &all() const override { return m_rooms; }
    TeamBrowser &browser() const override { return *m_browser; }
    void forget(const QUuid &id) override;

    bool canDeliver(const QUuid &id, const QString &text) override;
    void send(const QUuid &id, const QString &text, bool queued, const QStringList &files) override;
    bool isBusy(const QUuid &id) override;
    QList<TeamMember> members(const QUuid &id) override;
    QList<TeamMember> freshMembers(const QUuid &id) override;
    void addressEveryone(const QUuid &id) override;
    void stop(const QUuid &id) override;
    void stopBusy() override;
    bool claudeWaitsForApproval() const override;
    bool isHandoffOpen(const QUuid &id, const QUuid &card) override;
    void closeChatHandoff(const QUuid &id, bool failed) override;
    void deliverChatResult(const QUuid &id, const QUuid &card, const QString &report, bool failed) override;

    bool canRun(const TeamMember &member) const override;
    QString privateChatFolder() const override;

private:
    ChatRoomsHost m_host;
    std::unique_ptr<TeamBrowser> m_browser;
    std::map<QUuid, std::unique_ptr<TeamRoom>> m_rooms;
    // Tells the hooks a room hands out whether these rooms are still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
