#pragma once

#include "agents/TeamChat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What the chat that makes a room gives it: the chat that owns the conversation, the
// conversation's id, and the hooks into the rest of the app. Unset hooks do nothing.
struct TeamRoomHooks
{
    using Completion = std::function<void(const QString &text, bool isError)>;

    template<class Chat>
    void setChat(Chat *chat)
    {
        m_chatObject = chat;
        m_chat = chat;
    }
    TeamChat *chat() const { return m_chatObject ? m_chat : nullptr; }

    std::optional<QUuid> chatID;
    std::function<void(bool busy)> onBusy;
    std::function<void(const QString &memberName)> onApproval;
    std::function<void(const TeamRoomEvent &)> onEvent;
    QJsonArray browserTools;
    std::function<void(const QString &tool, const QJsonObject &arguments, const QString &member, Completion)> browserTool;
    std::function<void(const QString &sessionID, const QString &folder,
                       std::function<void(const std::optional<QString> &)> completion)> tidyHook;
    std::function<std::optional<double>(const QString &threadID)> codexMemory;
    // Hooks of the screen tools, the project files and the done chime; unset: "No such tool.",
    // no note, no chime.
    // Answers once through the completion, at once or later (typing, opening); `stop` is what
    // the person's Escape calls while the member acts on the screen.
    std::function<void(const QString &tool, const QJsonObject &arguments, const QString &member,
                       std::function<void()> stop, Completion)> screenTool;
    QJsonArray screenTools;
    std::function<std::optional<QString>()> lastScreenPicture;
    std::function<std::optional<QString>(const QString &text, const QString &folder)> pointedAt;
    std::function<void()> chime;
    // The app's own executable, started by Codex members as their team tool bridge.
    QString appExecutable;

private:
    QPointer<QObject> m_chatObject;
    TeamChat *m_chat = nullptr;
};
