#pragma once

#include "agents/ChatProvider.h"

#include <QWidget>

#include <optional>

class AgentChat;

// Before the first message: names the agent and says whether it is signed in, or offers to
// sign in through a terminal. Of its variants, from the fullest to the plainest, it shows the
// first that fits its height.
class EmptyChat final : public QWidget
{
    Q_OBJECT

public:
    struct Variant
    {
        bool large = false;
        bool note = false;
        bool team = false;
    };
    static constexpr Variant variants[4] = {{true, true, true}, {false, true, true}, {false, false, true}, {false, false, false}};

    explicit EmptyChat(AgentChat &chat, QWidget *parent = nullptr);

    int variantIndex() const { return m_variant; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *build(const Variant &variant);

    AgentChat &m_chat;
    QWidget *m_content = nullptr;
    int m_variant = -1;
};

// The provider's agent is not on this computer: says so and offers its download page.
class NotInstalled final : public QWidget
{
    Q_OBJECT

public:
    explicit NotInstalled(ChatProvider provider, QWidget *parent = nullptr);
};
