#pragma once

#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"

#include "FakeSystemActivity.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <memory>
#include <utility>

// A chat of the test's own for the team views, with team chats made through the chat itself.
class TeamViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        AgentChatServices services;
        services.activity = &activity;
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
        chat->setProvider(ChatProvider::team);
        for (const ChatConversation &c : chat->state().teamChats())
            m_initial.append(c.id.value_or(QUuid()));
        // Past any popover close stamped by an earlier test.
        clock.advance(1000);
    }
    void TearDown() override
    {
        chat->stopAll();
        chat.reset();
        DataFolderTest::TearDown();
    }

    static TeamMember member(const QString &name, TeamMember::Kind kind, const QString &style = QString(),
                             const QString &ground = QStringLiteral("pastel"))
    {
        TeamMember m = TeamMember::make(kind, {}, name);
        if (!style.isEmpty())
            m.style = style;
        m.ground = ground;
        return m;
    }

    // A new current team chat of these members.
    QUuid addChat(const QList<TeamMember> &members, const std::optional<QString> &folder = std::nullopt)
    {
        chat->newTeamChat(members, folder);
        // Only the chats a test makes: the chat's own first one goes once there is another.
        for (const QUuid &id : std::exchange(m_initial, {}))
            chat->deleteTeamChat(id);
        return *chat->state().teamChatID();
    }

    // The current room at work: a member whose turn is a long sleep.
    void makeBusy()
    {
        TeamRoom &room = chat->currentRoom();
        room.addMember(TeamMember::Kind::custom, QStringLiteral("Sleeper"), QStringLiteral("sleep 30"));
        std::optional<QString> id;
        for (const TeamMember &m : room.state().members()) {
            if (m.name == QLatin1String("Sleeper"))
                id = m.id;
        }
        ASSERT_TRUE(id.has_value());
        room.send(QStringLiteral("wait here"), false, TeamRoom::Target(TeamRoom::Member{*id}), std::nullopt, {});
        QDeadlineTimer deadline(10000);
        while (!room.isBusy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(room.isBusy());
        QCoreApplication::processEvents();
    }

    // Stops the current room and lets its processes end.
    void settle()
    {
        TeamRoom &room = chat->currentRoom();
        room.stop();
        QDeadlineTimer deadline(10000);
        while ((room.isBusy() || !chat->roomsBusy().isEmpty()) && !deadline.hasExpired()) {
            clock.advance(100);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_FALSE(room.isBusy());
    }

    FakeSystemActivity activity;
    std::unique_ptr<AgentChat> chat;

private:
    QList<QUuid> m_initial;
};
