#pragma once

#include "assistant/OmbrelHelper.h"

#include <QWidget>

#include <functional>

class AgentChat;
class AssistantOrb;
class Messages;
class QLabel;
class SuggestionCarousel;

// The Assistant tab: on an empty conversation the orb with its greeting and the drifting
// starter suggestions; once there are messages, the conversation under a larger orb.
class AssistantPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int emptyOrb = 72;
    static constexpr int talkingOrb = 96;
    static constexpr int listTopInset = 100;

    AssistantPage(AgentChat &chat, std::function<void()> focus, QWidget *parent = nullptr);

    void setBottomInset(int inset);
    void useSuggestion(const OmbrelHelper::Suggestion &suggestion);
    bool isEmpty() const;
    AssistantOrb *orb() const { return m_orb; }
    // Frames of the orb run only while this answers true (the open panel).
    void setOrbGate(std::function<bool()> gate);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void place();

    AgentChat &m_chat;
    std::function<void()> m_focus;
    int m_bottomInset = 0;
    bool m_empty = true;
    AssistantOrb *m_orb;
    QLabel *m_greeting;
    SuggestionCarousel *m_carousel = nullptr;
    Messages *m_messages = nullptr;
};

// The sign-in invitation of the Assistant.
class OmbrelWelcome final : public QWidget
{
    Q_OBJECT

public:
    explicit OmbrelWelcome(AgentChat &chat, QWidget *parent = nullptr);
};
