#pragma once

#include "agents/ChatProvider.h"

#include <QAbstractButton>
#include <QList>

#include <optional>

class AgentChat;
class GuardedPopover;
class UsagePanel;

// The small round control beside an agent chat: one ring per agent showing how much of its
// tightest limit is left; pointing shows the figures, clicking opens the usage panel. While the
// panel shows, the notch is held open.
class UsageLine final : public QAbstractButton
{
    Q_OBJECT

public:
    UsageLine(AgentChat &chat, QList<ChatProvider> providers, bool opensUp, std::optional<qint64> tokens,
              QWidget *parent = nullptr);
    ~UsageLine() override;

    // The line drawn smaller (the chat card shows it at 0.85).
    void setScale(qreal scale);
    bool isShowing() const;
    UsagePanel *panel() const;
    QWidget *popover() const;
    QSize sizeHint() const override;

    // The texts of the tooltip and the accessible name.
    QString tooltipText() const;
    QString accessibleText() const;
    // What one ring draws: the share left (0 when unknown) and whether it warns.
    struct Ring
    {
        double left = 0;
        bool known = false;
        bool alarm = false;
    };
    Ring ring(ChatProvider provider) const;

    static constexpr int box = 26;

Q_SIGNALS:
    void showingChanged(bool showing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTexts();

    AgentChat &m_chat;
    QList<ChatProvider> m_providers;
    bool m_opensUp;
    std::optional<qint64> m_tokens;
    qreal m_scale = 1;
    bool m_hovering = false;
    GuardedPopover *m_guard;
};
