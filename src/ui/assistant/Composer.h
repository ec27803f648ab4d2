/*
 * Declares the message row of a chat: a draft field that sets the row's height, a send button that
 * doubles as stop, and optional attach and dictate buttons.
 */
#pragma once

#include "ui/controls/DraftField.h"
#include "ui/controls/SendButton.h"

#include <QWidget>

class AgentChat;
class DictateButton;
class OmbrelAttachButton;

class Composer final : public QWidget
{
    Q_OBJECT

public:
    explicit Composer(AgentChat &chat, QWidget *parent = nullptr);

    DraftField *field() const { return m_field; }
    bool sendShown() const;
    bool stopMode() const;
    bool dictateShown() const;
    bool sendEnabled() const;
    void focusField();

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();

    /* Held by reference, so the chat must outlive the composer. */
    AgentChat &m_chat;
    DraftField *m_field;
    OmbrelAttachButton *m_attach = nullptr;
    /* Null unless the chat is the helper's. */
    DictateButton *m_dictate = nullptr;
    SendButton *m_send;
    bool m_focused = false;
};
