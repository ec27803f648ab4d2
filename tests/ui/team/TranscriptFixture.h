/*
 * Gives each test a fresh chat whose team conversation it can fill, and finds the rows in which a
 * transcript view shows the messages. The home folder and the fake agents are prepared before the
 * chat is built, and the chat is taken down before them. A test makes messages with reply and
 * person, hands the whole list to store, and then looks rows up by message id through rowIn.
 */
#pragma once

#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"
#include "ui/team/Bubbles.h"

#include "FakeAgents.h"
#include "FakeSystemActivity.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

// A real chat with one team conversation in a project folder, and the fake agents installed in
// the test's home, for the transcript's tests and pictures.
class TranscriptTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->install("codex");
        AgentChatServices services;
        services.activity = &activity;
        chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
        project = homeDir() + "/project";
        QDir().mkpath(project);
        chat->setProvider(ChatProvider::team);
        chat->newTeamChat(TeamMember::defaultPair(), project);
    }
    void TearDown() override
    {
        // The chat stops and goes first, while the fake agents and the test's folders it was built
        // on are still there.
        chat->stopAll();
        chat.reset();
        agents.reset();
        DataFolderTest::TearDown();
    }

    // Works on a copy of the conversation and stores that back under the current id. The list
    // replaces what was there, so a second call drops the messages of the first.
    void store(const QList<ChatMessage> &messages)
    {
        ChatConversation c = chat->state().teamChat();
        c.messages = messages;
        chat->storeTeamChat(c, chat->state().teamChatID());
    }

    static ChatMessage reply(const QString &memberID, const QString &text)
    {
        ChatMessage m = ChatMessage::make(ChatRole::assistant, text);
        m.memberID = memberID;
        return m;
    }

    // Leaving out `queued` keeps it unset, which is not the same as false. An empty `to` leaves
    // the member id as make gave it.
    static ChatMessage person(const QString &text, std::optional<bool> queued = std::nullopt, const QString &to = {})
    {
        ChatMessage m = ChatMessage::make(ChatRole::user, text);
        m.queued = queued;
        if (!to.isEmpty())
            m.memberID = to;
        return m;
    }

    // The row that shows a message, -1 when none does.
    static int rowIn(const Bubbles &view, const QUuid &id)
    {
        for (int i = 0; i < view.rowCount(); ++i)
            if (view.rowMessage(i) == id)
                return i;
        return -1;
    }

    QString picture(const QString &name, int w, int h, const QColor &color = QColor(80, 140, 220)) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const QString file = project + QLatin1Char('/') + name;
        image.save(file, "PNG");
        return file;
    }

    static QByteArray permission(const char *id, const char *command)
    {
        return QJsonDocument(QJsonObject{{"type", "control_request"},
                                         {"request_id", id},
                                         {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                                 {"tool_name", "Bash"},
                                                                 {"input", QJsonObject{{"command", command}}}}}})
            .toJson(QJsonDocument::Compact);
    }

    // The chat is handed this object's address. Members are destroyed in reverse order, so being
    // declared first keeps it alive longer than the chat.
    FakeSystemActivity activity;
    std::unique_ptr<FakeAgents> agents;
    std::unique_ptr<AgentChat> chat;
    QString project;
};
